/*
 * Converts tiles to and from the JSON kept in the cache, and hashes them. Encoding and decoding
 * must agree on the keys and on absence: a field without a value is left out when written and
 * comes back absent when read. Array order is kept both ways, and with it the order of the mosaic.
 */
#include "UI/SignIn/ShowcaseTile.h"

#include "Support/JSONDecodeError.h"
#include "Support/JSONElement.h"
#include "Support/JSONReader.h"
#include "Support/JSONValue.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Absent text is fine, but text that is no URL throws, with the path of the field in the error.
// The cache writes only encoded URLs, so such text means a damaged or foreign file.
std::optional<QUrl> showcaseTileURL(const JSONObjectReader& json, const QString& key)
{
    const std::optional<QString> text = json.optionalString(key);
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid())
        throw JSONDecodeError(QStringLiteral("not a URL"), json.path() + QLatin1Char('.') + key);
    return url;
}

} // namespace

ShowcaseTile ShowcaseTile::decode(const JSONObjectReader& json)
{
    ShowcaseTile tile;
    tile.title = json.string(QStringLiteral("title"));
    tile.feedTitle = json.optionalString(QStringLiteral("feedTitle"));
    tile.imageURL = showcaseTileURL(json, QStringLiteral("imageURL"));
    tile.faviconURL = showcaseTileURL(json, QStringLiteral("faviconURL"));
    return tile;
}

std::vector<ShowcaseTile> ShowcaseTile::decodeList(const QByteArray& utf8)
{
    const JSONValue list = JSONValue::parse(utf8);
    const JSONElement array(list, JSONPath(), &JSONElement::referenceDate);
    std::vector<ShowcaseTile> tiles;
    // An exception from one element leaves the function, so a partly read list is never returned.
    for (qsizetype index = 0; index < array.count(); ++index)
        tiles.push_back(decode(array.at(index).object()));
    return tiles;
}

QByteArray ShowcaseTile::encodeList(const std::vector<ShowcaseTile>& tiles)
{
    QJsonArray array;
    for (const ShowcaseTile& tile : tiles) {
        QJsonObject object { { QStringLiteral("title"), tile.title } };
        if (tile.feedTitle)
            object.insert(QStringLiteral("feedTitle"), *tile.feedTitle);
        // Fully encoded, so that the strict parser in showcaseTileURL can read it back.
        if (tile.imageURL)
            object.insert(QStringLiteral("imageURL"), tile.imageURL->toString(QUrl::FullyEncoded));
        if (tile.faviconURL)
            object.insert(QStringLiteral("faviconURL"), tile.faviconURL->toString(QUrl::FullyEncoded));
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

size_t qHash(const ShowcaseTile& tile, size_t seed)
{
    // An absent field hashes apart from every present value, the empty one included.
    const auto optional = [](const auto& value) { return value ? qHash(*value) + 1 : 0; };
    // Covers the same four fields as operator==, so equal tiles hash alike; a new field belongs in
    // encoding and decoding too.
    return qHashMulti(seed, tile.title, optional(tile.feedTitle), optional(tile.imageURL), optional(tile.faviconURL));
}
