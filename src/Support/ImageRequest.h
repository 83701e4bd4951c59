#pragma once

#include <QNetworkRequest>
#include <QUrl>

// The rules of every picture download: which addresses are fetched at all, where plain http
// goes, and a request that carries no credentials.
namespace ImageRequest {
inline constexpr int timeoutMs = 20000;

// Only web addresses are fetched: never local files, resources or inline data.
bool isFetchable(const QUrl& url);
// Plain http goes out as https, except to this machine, where the local service answers.
QUrl wireAddress(QUrl url);
// A GET of `url` (after wireAddress) with our User-Agent, a 20-second time-out, the HTTP
// cache preferred, no cookies or credentials, and redirects only to no less safe addresses.
QNetworkRequest make(const QUrl& url);
} // namespace ImageRequest
