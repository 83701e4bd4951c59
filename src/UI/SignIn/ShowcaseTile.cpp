#include "UI/SignIn/ShowcaseTile.h"

#include "Support/JSONDecodeError.h"
#include "Support/JSONElement.h"
#include "Support/JSONReader.h"
#include "Support/JSONValue.h"

namespace {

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
    const JSONElement array(JSONValue::parse(utf8), JSONPath(), &JSONElement::referenceDate);
    std::vector<ShowcaseTile> tiles;
    for (qsizetype index = 0; index < array.count(); ++index)
        tiles.push_back(decode(array.at(index).object()));
    return tiles;
}
