#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class JSONObjectReader;
class JSONObjectWriter;

// A named group of feeds that the person owns or subscribes to. Identity is `id`.
struct Channel {
    qint64 id = 0;
    QString slug;
    QString name;
    std::optional<QString> description;
    bool isPublic = false;
    bool isOwner = false;
    bool isSubscribed = false;
    std::optional<QString> ownerUsername;
    qint64 subscriberCount = 0;
    std::optional<QDateTime> createdAt;

    // "id" and "name" are required; the rest default when missing or null.
    static Channel decode(const JSONObjectReader& json);
    void encode(JSONObjectWriter& json) const;
    bool operator==(const Channel&) const = default;
};
