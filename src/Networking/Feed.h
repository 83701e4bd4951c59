#pragma once

#include <QString>
#include <optional>

class JSONObjectReader;
class JSONObjectWriter;

// One subscription inside a channel. Identity is `id`.
struct Feed {
    qint64 id = 0;
    QString slug;
    QString title = QStringLiteral("Untitled feed");
    QString url;
    qint64 channelID = 0;
    std::optional<QString> faviconURL;
    bool isPrivate = false;
    // The service reports the feed as unavailable.
    bool isUnavailable = false;
    // Its posts are newsletters the service receives by e-mail.
    bool isNewsletter = false;

    // Only "id" is required; the rest default when missing or null.
    static Feed decode(const JSONObjectReader& json);
    void encode(JSONObjectWriter& json) const;
    bool operator==(const Feed&) const = default;
};
