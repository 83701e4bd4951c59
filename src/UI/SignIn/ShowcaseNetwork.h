#pragma once

#include "Support/ImageFetcher.h"

#include <QByteArray>
#include <QFuture>
#include <QUrl>
#include <optional>

// The showcase's own HTTP sessions: one for the public front page, one for pictures. Neither
// carries a token, identity headers or cookies: the showcase is for people who are not signed
// in. Each caps what it takes in and treats anything but an HTTP answer of 200 to 299 as a
// failure.
class ShowcaseNetwork {
public:
    static constexpr qint64 pageByteLimit = 8 * 1024 * 1024;
    static constexpr qint64 imageByteLimit = 20 * 1024 * 1024;
    static constexpr int pageTimeoutMs = 15000;

    // The sessions of the whole program; they go with the application object.
    static ShowcaseNetwork& shared();
    ShowcaseNetwork();

    // The body of a front page at `url`, or absent.
    QFuture<std::optional<QByteArray>> page(const QUrl& url);
    // The body of a picture at `url` (http upgraded as the image loader does), or absent.
    QFuture<std::optional<QByteArray>> image(const QUrl& url);

private:
    ImageFetcher m_pages;
    ImageFetcher m_images;
};
