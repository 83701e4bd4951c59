/*
 * Builds a search hit from a single JSON object, reading the channel and the two search-only
 * values from the same level.
 */
#include "Networking/ChannelSearchResult.h"

#include "Support/JSONReader.h"

ChannelSearchResult ChannelSearchResult::decode(const JSONObjectReader& json)
{
    ChannelSearchResult result;
    result.channel = Channel::decode(json);
    result.feedCount = json.int64(QStringLiteral("feed_count"), 0);
    result.feedFavicons = json.arrayOrEmpty(QStringLiteral("feed_favicons"), &JSONElement::string);
    return result;
}
