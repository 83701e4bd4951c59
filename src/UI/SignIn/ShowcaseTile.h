#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

class JSONObjectReader;

// One tile of the sign-in mosaic: a recent public article, as the showcase cache keeps it.
struct ShowcaseTile {
    QString title;
    std::optional<QString> feedTitle;
    std::optional<QUrl> imageURL;
    std::optional<QUrl> faviconURL;

    // Keys "title" (required), "feedTitle", "imageURL", "faviconURL"; a URL that does not
    // parse fails.
    static ShowcaseTile decode(const JSONObjectReader& json);
    // A JSON array of tiles; one bad tile fails the whole array.
    static std::vector<ShowcaseTile> decodeList(const QByteArray& utf8);
    bool operator==(const ShowcaseTile&) const = default;
};
