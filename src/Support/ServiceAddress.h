#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Addresses in what the service sends: pictures, icons and pages, often relative to the page
// they belong to.
namespace ServiceAddress {
// An absolute address from `address`, relative to `base` when that parses; absent for empty
// text or text that does not parse.
std::optional<QUrl> resolve(const QString& address, const QString& base = QString());
} // namespace ServiceAddress
