#pragma once

#include <QByteArray>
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
    // A compact JSON array with the same keys; absent fields are left out.
    static QByteArray encodeList(const std::vector<ShowcaseTile>& tiles);
    bool operator==(const ShowcaseTile&) const = default;
};

size_t qHash(const ShowcaseTile& tile, size_t seed = 0);
