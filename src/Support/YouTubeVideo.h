#pragma once

#include <QUrl>
#include <optional>

// Addresses of the video service's player.
namespace YouTubeVideo {
// The privacy-enhanced embed address of a recognised watch, short-link, embed, shorts or
// live address; the given query and fragment are dropped. Absent for anything else.
std::optional<QUrl> embedURL(const QUrl& url);
}
