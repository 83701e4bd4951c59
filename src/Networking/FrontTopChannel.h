#pragma once

#include <QString>
#include <optional>
#include <vector>

class JSONObjectReader;
class JSONObjectWriter;

// A channel card of the front page. Identity is `id`.
struct FrontTopChannel {
    qint64 id = 0;
    QString slug;
    QString name;
    std::optional<QString> description;
    qint64 feedCount = 0;
    std::vector<QString> feedFavicons;

    // Strict: every field but "description" is required (an empty favicon list is fine).
    static FrontTopChannel decode(const JSONObjectReader& json);
    void encode(JSONObjectWriter& json) const;
    bool operator==(const FrontTopChannel&) const = default;
};
