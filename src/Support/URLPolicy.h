#pragma once

#include <optional>

class QString;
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
// A service endpoint typed by a developer or read back from the settings file: an https
// origin, or an http origin whose host is written exactly "localhost", "127.0.0.1" or
// "[::1]"; a port is allowed, a path only as "/"; user info, query and fragment are refused
// even when empty. Blanks around the text are ignored. Absent when the text breaks the rule,
// so that the bearer token never goes to such an address.
std::optional<QUrl> validatedEndpoint(const QString& text);
} // namespace URLPolicy
