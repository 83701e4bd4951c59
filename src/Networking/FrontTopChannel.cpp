/*
 * Reads and writes a front-page channel card under one set of keys, so that an encoded card can be
 * decoded again.
 */
#include "Networking/FrontTopChannel.h"

#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"

FrontTopChannel FrontTopChannel::decode(const JSONObjectReader& json)
{
    FrontTopChannel channel;
    // Without a fallback argument the key is required; only the description may be absent.
    channel.id = json.int64(QStringLiteral("id"));
    channel.slug = json.string(QStringLiteral("slug"));
    channel.name = json.string(QStringLiteral("name"));
    channel.description = json.optionalString(QStringLiteral("description"));
    channel.feedCount = json.int64(QStringLiteral("feed_count"));
    channel.feedFavicons = json.array(QStringLiteral("feed_favicons"), &JSONElement::string);
    return channel;
}

// A key renamed or dropped here must change in the decoder too, since it insists on all but the
// description.
void FrontTopChannel::encode(JSONObjectWriter& json) const
{
    json.add(QStringLiteral("id"), id);
    json.add(QStringLiteral("slug"), slug);
    json.add(QStringLiteral("name"), name);
    json.addOptional(QStringLiteral("description"), description);
    json.add(QStringLiteral("feed_count"), feedCount);
    json.addArray(QStringLiteral("feed_favicons"), feedFavicons);
}
