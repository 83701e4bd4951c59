/*
 * Turns stored records into JSON objects and joins in what belongs to other records: ownership and
 * subscription for a channel, the feed for an article, the marked article or bookmark for a
 * highlight. The state is held by reference and looked up on each call, so it has to outlive this
 * object. Feeds are looked up with at(), which requires the feed ids in channels and articles to
 * exist. Optional values that are absent leave their key out.
 */
#include "RecordJson.h"

#include "ArticleCursor.h"
#include "ArticlePage.h"
#include "DemoState.h"

#include <QJsonArray>

namespace {
// A channel card shows the icons of its first few feeds.
constexpr qsizetype cardFavicons = 4;

// Presence is what counts: a string that is set but empty is still written.
void insertIf(QJsonObject& object, const QString& key, const std::optional<QString>& value)
{
    if (value)
        object.insert(key, *value);
}
} // namespace

RecordJson::RecordJson(const DemoState& state)
    : m_state(state)
{
}

QString RecordJson::date(const QDateTime& date)
{
    // ISODate leaves out milliseconds, and UTC puts a "Z" at the end: 12:30:05.750 at UTC+2 is
    // written with the time 10:30:05Z.
    return date.toUTC().toString(Qt::ISODate);
}

QJsonObject RecordJson::channel(const StoredChannel& channel) const
{
    QJsonObject object {
        { QStringLiteral("id"), channel.id },
        { QStringLiteral("slug"), channel.slug },
        { QStringLiteral("name"), channel.name },
        { QStringLiteral("is_public"), channel.isPublic },
        { QStringLiteral("is_owner"), m_state.owns(channel.id) },
        { QStringLiteral("is_subscribed"), m_state.subscribes(channel.id) },
        { QStringLiteral("owner_username"), channel.ownerUsername },
        { QStringLiteral("subscriber_count"), channel.subscriberCount },
        { QStringLiteral("created_at"), date(channel.createdAt) },
    };
    insertIf(object, QStringLiteral("description"), channel.description);
    return object;
}

QJsonObject RecordJson::channelCard(const StoredChannel& channel) const
{
    // Starts from the full channel object, so a key added in channel() shows up on cards too.
    QJsonObject object = this->channel(channel);
    QJsonArray favicons;
    for (const qint64 feedID : channel.feedIDs) {
        // Once four icons are in, the feed lookup is skipped as well. A channel of seven feeds
        // gives "feed_count" 7 and four icons; one of two feeds gives two.
        if (favicons.size() < cardFavicons)
            favicons.append(m_state.feeds.at(feedID).faviconUrl);
    }
    object.insert(QStringLiteral("feed_count"), qint64(channel.feedIDs.size()));
    object.insert(QStringLiteral("feed_favicons"), favicons);
    return object;
}

// The channel id is written as the caller gives it; whether that channel holds the feed is not
// checked here.
QJsonObject RecordJson::feed(const StoredFeed& feed, qint64 channelID) const
{
    return QJsonObject {
        { QStringLiteral("id"), feed.id },
        { QStringLiteral("slug"), feed.slug },
        { QStringLiteral("title"), feed.title },
        { QStringLiteral("url"), feed.url },
        { QStringLiteral("channel_id"), channelID },
        { QStringLiteral("favicon_url"), feed.faviconUrl },
        { QStringLiteral("is_private"), feed.isPrivate },
        { QStringLiteral("is_unavailable"), feed.isUnavailable },
        { QStringLiteral("is_newsletter"), feed.isNewsletter },
    };
}

QJsonObject RecordJson::article(const StoredArticle& article) const
{
    // Title, icon, address and privacy are taken from the feed at the time of the call, so a
    // change to the feed shows in all its articles.
    const StoredFeed& feed = m_state.feeds.at(article.feedID);
    QJsonObject object {
        { QStringLiteral("id"), article.id },
        { QStringLiteral("slug"), article.slug },
        { QStringLiteral("feed_id"), article.feedID },
        { QStringLiteral("title"), article.title },
        { QStringLiteral("description"), article.description },
        { QStringLiteral("content"), article.html },
        { QStringLiteral("url"), article.url },
        { QStringLiteral("published_at"), date(article.publishedAt) },
        { QStringLiteral("created_at"), date(article.createdAt) },
        { QStringLiteral("feed_title"), feed.title },
        { QStringLiteral("feed_favicon_url"), feed.faviconUrl },
        { QStringLiteral("feed_url"), feed.url },
        { QStringLiteral("force_feed_content"), article.forceFeedContent },
        { QStringLiteral("is_private"), feed.isPrivate },
        { QStringLiteral("cursor"), ArticleCursor::of(article) },
    };
    insertIf(object, QStringLiteral("image_url"), article.imageUrl);
    return object;
}

// The page holds pointers to articles, which must stay alive until this call ends. Items and read
// ids both keep the order of the page.
QJsonObject RecordJson::articlePage(const ArticlePage& page,
    const std::function<void(const StoredArticle&, QJsonObject&)>& decorate) const
{
    QJsonArray items;
    QJsonArray readIDs;
    for (const StoredArticle* item : page.items) {
        QJsonObject object = article(*item);
        // An empty function must not be called, hence the test. The decorator runs after article()
        // has filled the object, so it can replace keys as well as add them, and before append(),
        // which stores a copy.
        if (decorate)
            decorate(*item, object);
        items.append(object);
        // With articles 5, 8 and 9 on the page and 2, 8 and 9 read, the list is 8, 9.
        if (m_state.readArticleIDs.contains(item->id))
            readIDs.append(item->id);
    }
    QJsonObject object {
        { QStringLiteral("items"), items },
        { QStringLiteral("page"), page.page },
        { QStringLiteral("limit"), page.limit },
        { QStringLiteral("has_more"), page.hasMore },
        { QStringLiteral("has_newer"), page.hasNewer },
        { QStringLiteral("read_item_ids"), readIDs },
    };
    insertIf(object, QStringLiteral("next_cursor"), page.nextCursor);
    // Tests for presence, so a total of 0 is still written.
    if (page.totalCount)
        object.insert(QStringLiteral("total_count"), *page.totalCount);
    return object;
}

QJsonObject RecordJson::bookmark(const StoredBookmark& bookmark) const
{
    QJsonObject object {
        { QStringLiteral("id"), bookmark.id },
        { QStringLiteral("slug"), bookmark.slug },
        { QStringLiteral("url"), bookmark.url },
        { QStringLiteral("title"), bookmark.title },
        { QStringLiteral("excerpt"), bookmark.excerpt },
        { QStringLiteral("content"), bookmark.html },
        { QStringLiteral("site_name"), bookmark.siteName },
        { QStringLiteral("created_at"), date(bookmark.createdAt) },
    };
    insertIf(object, QStringLiteral("favicon_url"), bookmark.faviconUrl);
    insertIf(object, QStringLiteral("image_url"), bookmark.imageUrl);
    if (bookmark.xAuthor)
        object.insert(QStringLiteral("x_author"), *bookmark.xAuthor);
    // The test is whether a read state is set, not what it is: a set false is written as false.
    if (bookmark.isRead)
        object.insert(QStringLiteral("is_read"), *bookmark.isRead);
    return object;
}

// The site stands in for the feed, the bookmark's own address for the feed's, and its creation
// time for the time of publication. There is no "feed_id", "created_at" or "cursor", so a reader
// of these hits cannot count on them.
QJsonObject RecordJson::bookmarkAsArticle(const StoredBookmark& bookmark) const
{
    QJsonObject object {
        { QStringLiteral("id"), bookmark.id },
        { QStringLiteral("slug"), bookmark.slug },
        { QStringLiteral("title"), bookmark.title },
        { QStringLiteral("description"), bookmark.excerpt },
        { QStringLiteral("content"), bookmark.html },
        { QStringLiteral("url"), bookmark.url },
        { QStringLiteral("published_at"), date(bookmark.createdAt) },
        { QStringLiteral("feed_title"), bookmark.siteName },
        { QStringLiteral("feed_url"), bookmark.url },
        { QStringLiteral("force_feed_content"), true },
        { QStringLiteral("is_private"), true },
    };
    insertIf(object, QStringLiteral("feed_favicon_url"), bookmark.faviconUrl);
    insertIf(object, QStringLiteral("image_url"), bookmark.imageUrl);
    return object;
}

QJsonObject RecordJson::highlight(const StoredHighlight& highlight) const
{
    QJsonObject object {
        { QStringLiteral("id"), highlight.id },
        { QStringLiteral("item_id"), highlight.itemID },
        { QStringLiteral("quote"), highlight.quote },
        { QStringLiteral("note"), highlight.note },
        { QStringLiteral("prefix"), highlight.prefix },
        { QStringLiteral("suffix"), highlight.suffix },
        { QStringLiteral("source_view"), highlight.sourceView },
        { QStringLiteral("created_at"), date(highlight.createdAt) },
    };
    // This slug is a plain string, and empty stands for none.
    if (!highlight.slug.isEmpty())
        object.insert(QStringLiteral("slug"), highlight.slug);
    insertIf(object, QStringLiteral("quote_display"), highlight.quoteDisplay);
    insertIf(object, QStringLiteral("quote_markdown"), highlight.quoteMarkdown);
    // A set bookmark slug makes this a highlight on a bookmark, even if that bookmark is gone. The
    // branch returns on its own, so `itemID` is not looked up among the articles.
    if (highlight.bookmarkSlug) {
        object.insert(QStringLiteral("bookmark_slug"), *highlight.bookmarkSlug);
        const StoredBookmark* bookmark = m_state.bookmark(*highlight.bookmarkSlug);
        // With the bookmark gone, the stored slug still fills "item_slug", the title is an empty
        // string, and the address, site name and images are left out.
        object.insert(QStringLiteral("item_slug"), bookmark ? bookmark->slug : *highlight.bookmarkSlug);
        object.insert(QStringLiteral("item_title"), bookmark ? bookmark->title : QString());
        if (bookmark) {
            object.insert(QStringLiteral("item_url"), bookmark->url);
            object.insert(QStringLiteral("feed_title"), bookmark->siteName);
            insertIf(object, QStringLiteral("feed_favicon_url"), bookmark->faviconUrl);
            insertIf(object, QStringLiteral("image_url"), bookmark->imageUrl);
        }
        return object;
    }
    const StoredArticle* article = m_state.article(highlight.itemID);
    // A missing article gives an empty slug and title, as there is only its id to go by. Both keys
    // are there in either case; the others need the article.
    object.insert(QStringLiteral("item_slug"), article ? article->slug : QString());
    object.insert(QStringLiteral("item_title"), article ? article->title : QString());
    if (article) {
        const StoredFeed& feed = m_state.feeds.at(article->feedID);
        object.insert(QStringLiteral("item_url"), article->url);
        object.insert(QStringLiteral("feed_title"), feed.title);
        object.insert(QStringLiteral("feed_favicon_url"), feed.faviconUrl);
        object.insert(QStringLiteral("published_at"), date(article->publishedAt));
        insertIf(object, QStringLiteral("image_url"), article->imageUrl);
    }
    return object;
}
