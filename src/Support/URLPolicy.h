#pragma once

class QUrl;

// Which addresses the application may talk to without transport security.
namespace URLPolicy {
// 127.0.0.1 (any 127.x address), [::1] or localhost.
bool isLoopback(const QUrl& url);
// https anywhere, or http on a loopback address.
bool isSecureOrLoopback(const QUrl& url);
// An absolute http or https address with a host: the only kind that outside content may make
// the application fetch or show.
bool isWebAddress(const QUrl& url);
} // namespace URLPolicy
