#pragma once

#include <QString>

// What the person typed into the add-feed field, read as an address.
namespace FeedSubscriptionInput {

// The trimmed text, with "https://" in front unless it already begins with "http://" or
// "https://".
QString normalizedURL(const QString& text);

// Whether the text starts with an http(s) scheme or with a dotted host name.
bool looksLikeURL(const QString& text);

} // namespace FeedSubscriptionInput
