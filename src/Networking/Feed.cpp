/*
 * Converts a feed to and from JSON with the same keys in both directions, so an encoded feed can
 * be decoded again.
 */
#include "Networking/Feed.h"

#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"

Feed Feed::decode(const JSONObjectReader& json)
{
    Feed feed;
    feed.id = json.int64(QStringLiteral("id"));
    feed.slug = json.string(QStringLiteral("slug"), QString());
    // The fallback is the title the new object already holds from its initializer, which keeps the
    // placeholder text in one place.
    feed.title = json.string(QStringLiteral("title"), feed.title);
    feed.url = json.string(QStringLiteral("url"), QString());
    feed.channelID = json.int64(QStringLiteral("channel_id"), 0);
    feed.faviconURL = json.optionalString(QStringLiteral("favicon_url"));
    feed.isPrivate = json.boolean(QStringLiteral("is_private"), false);
    feed.isUnavailable = json.boolean(QStringLiteral("is_unavailable"), false);
    feed.isNewsletter = json.boolean(QStringLiteral("is_newsletter"), false);
    return feed;
}

// A key added here must be added to decode under the same name, and the other way round, or the
// value falls back to its default on the way back.
void Feed::encode(JSONObjectWriter& json) const
{
    json.add(QStringLiteral("id"), id);
    json.add(QStringLiteral("slug"), slug);
    json.add(QStringLiteral("title"), title);
    json.add(QStringLiteral("url"), url);
    json.add(QStringLiteral("channel_id"), channelID);
    json.addOptional(QStringLiteral("favicon_url"), faviconURL);
    json.add(QStringLiteral("is_private"), isPrivate);
    json.add(QStringLiteral("is_unavailable"), isUnavailable);
    json.add(QStringLiteral("is_newsletter"), isNewsletter);
}
