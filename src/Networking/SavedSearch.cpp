/*
 * Decodes saved searches and the feeds that match them, and words the labels shown beside a
 * search. Decoding fills in defaults for several missing fields, and the label methods rely only
 * on the decoded values.
 */
#include "Networking/SavedSearch.h"

#include "Support/JSONReader.h"

SavedSearch SavedSearch::decode(const JSONObjectReader& json)
{
    SavedSearch search;
    search.id = json.int64(QStringLiteral("id"));
    search.query = json.string(QStringLiteral("query"));
    search.scope = json.string(QStringLiteral("scope"), QStringLiteral("all"));
    search.channelID = json.optionalInt64(QStringLiteral("channel_id"));
    search.channelName = json.optionalString(QStringLiteral("channel_name"));
    search.feedID = json.optionalInt64(QStringLiteral("feed_id"));
    search.feedTitle = json.optionalString(QStringLiteral("feed_title"));
    search.unavailable = json.boolean(QStringLiteral("unavailable"), false);
    search.newCount = json.int64(QStringLiteral("new_count"), 0);
    search.hasMoreNew = json.boolean(QStringLiteral("has_more_new"), false);
    return search;
}

std::optional<QString> SavedSearch::newMatchLabel() const
{
    // A zero or negative count gives no label, even when hasMoreNew is set.
    if (newCount < 1)
        return std::nullopt;
    return QString::number(newCount) + (hasMoreNew ? QStringLiteral("+") : QString());
}

std::optional<QString> SavedSearch::scopeLabel() const
{
    // Checked first, so a name still present in the answer is not shown for a channel or feed that
    // is gone.
    if (unavailable)
        return std::nullopt;
    // The feed wins over the channel: with feed "Go" and channel "News" the label is "in Go".
    if (feedTitle)
        return QStringLiteral("in ") + *feedTitle;
    if (channelName)
        return QStringLiteral("in #") + *channelName;
    // Any other scope, including an unknown one, falls through to the widest label.
    if (scope == QLatin1String("library"))
        return QStringLiteral("in your channels and feeds");
    return QStringLiteral("in all of Quenlark");
}

SavedSearchFeed SavedSearchFeed::decode(const JSONObjectReader& json)
{
    SavedSearchFeed feed;
    feed.id = json.int64(QStringLiteral("id"));
    // The id must be decoded before this line, because it supplies the fallback: id 42 without a
    // slug gives "42".
    feed.slug = json.string(QStringLiteral("slug"), QString::number(feed.id));
    feed.title = json.string(QStringLiteral("title"), QStringLiteral("Feed"));
    feed.faviconURL = json.optionalString(QStringLiteral("favicon_url"));
    feed.isPrivate = json.boolean(QStringLiteral("is_private"), false);
    feed.matchCount = json.int64(QStringLiteral("match_count"), 0);
    return feed;
}

SavedSearchList SavedSearchList::decode(const JSONObjectReader& json)
{
    return { json.arrayOrEmpty(QStringLiteral("searches"), &SavedSearch::decode) };
}
