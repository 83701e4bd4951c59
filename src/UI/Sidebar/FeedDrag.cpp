/*
 * Carries a dragged feed as a JSON object with two integer keys, so that decode() reads back what
 * encode() wrote.
 */
#include "UI/Sidebar/FeedDrag.h"

#include "Support/JSONDecodeError.h"
#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"

QByteArray FeedDrag::encode() const
{
    JSONObjectWriter json;
    json.add(QStringLiteral("channelID"), channelID);
    json.add(QStringLiteral("feedID"), feedID);
    return json.toJson();
}

std::optional<FeedDrag> FeedDrag::decode(const QByteArray& json)
{
    // A JSONDecodeError from the parsing or from either key ends as an empty result.
    try {
        const JSONObjectReader reader = JSONObjectReader::fromBytes(json);
        return FeedDrag { reader.int64(QStringLiteral("channelID")), reader.int64(QStringLiteral("feedID")) };
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}
