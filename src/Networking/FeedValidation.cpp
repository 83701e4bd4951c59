/*
 * Builds the verdict on a submitted address from the service's answer. The outer decoder tolerates
 * absent keys and hands each entry of the discovered list to the strict nested decoder.
 */
#include "Networking/FeedValidation.h"

#include "Support/JSONReader.h"

FeedValidation::Discovered FeedValidation::Discovered::decode(const JSONObjectReader& json)
{
    Discovered feed;
    feed.url = json.string(QStringLiteral("url"));
    feed.title = json.string(QStringLiteral("title"));
    feed.type = json.string(QStringLiteral("type"));
    return feed;
}

FeedValidation FeedValidation::decode(const JSONObjectReader& json)
{
    FeedValidation validation;
    // A missing verdict counts as not valid.
    validation.isValid = json.boolean(QStringLiteral("is_valid"), false);
    validation.feedType = json.optionalString(QStringLiteral("feed_type"));
    validation.faviconURL = json.optionalString(QStringLiteral("favicon_url"));
    validation.isPrivate = json.boolean(QStringLiteral("is_private"), false);
    validation.feedTitle = json.optionalString(QStringLiteral("feed_title"));
    validation.feedDescription = json.optionalString(QStringLiteral("feed_description"));
    // A missing list reads as empty, but an entry without its url, title or type fails to decode.
    validation.discoveredFeeds = json.arrayOrEmpty(QStringLiteral("discovered_feeds"), &Discovered::decode);
    validation.error = json.optionalString(QStringLiteral("error"));
    return validation;
}
