/*
 * Serves article lists, single articles and their reader data from the store, and plays a feed
 * refresh. The list routes pick the feeds, gather their articles, cut out one page and turn it
 * into JSON; the single-article routes share one lookup that throws when the article is missing.
 * Each answer is built inside the store's read or write function, because the articles are handled
 * as pointers and references into the locked state. Only the refresh changes anything.
 */
#include "FeedItemRoutes.h"

#include "ArticlePaging.h"
#include "DemoStore.h"
#include "Envelope.h"
#include "ProtectedRouter.h"
#include "QueryParameters.h"
#include "RecordJson.h"
#include "RequestError.h"

#include <QJsonArray>
#include <algorithm>

namespace {
constexpr qint64 defaultLimit = 25;
constexpr qint64 frontPageLimit = 48;
constexpr qint64 articleLimitMaximum = 100;
// A refresh brings at most one new article this often, so that new-post checks have something
// to find without the lists filling up.
constexpr qint64 refreshSpacingSeconds = 60;

// The reference points into `state`, so call this inside the store's read or write function and
// don't keep the result beyond it.
const StoredArticle& requestedArticle(const DemoState& state, const ServiceRequest& request)
{
    const StoredArticle* article = state.article(QueryParameters(request).requiredInteger(QStringLiteral("item_id")));
    if (!article)
        throw RequestError::notFound(QStringLiteral("There is no such article."));
    return *article;
}

// The feeds a request's "channel_id" and "feed_id" name: the feed, the channel's feeds, or every
// feed of the person.
std::vector<qint64> scope(const DemoState& state, const QueryParameters& query)
{
    const auto channelID = query.integer(QStringLiteral("channel_id"));
    const auto feedID = query.integer(QStringLiteral("feed_id"));
    // Checked even when a feed is named too, so an unreadable channel fails the request before the
    // feed is looked at.
    if (channelID && !state.canRead(*channelID))
        throw RequestError::notFound(QStringLiteral("There is no such channel."));
    if (feedID) {
        if (!state.feed(*feedID))
            throw RequestError::notFound(QStringLiteral("There is no such feed."));
        // The feed wins over the channel: with both given, only the feed's articles are listed,
        // and whether it belongs to that channel is not checked.
        return { *feedID };
    }
    return channelID ? state.channels.at(*channelID).feedIDs : state.userFeedIDs();
}
} // namespace

FeedItemRoutes::FeedItemRoutes(DemoStore& store)
    : m_store(store)
{
}

// The handlers capture `this`, so this object must stay alive for as long as the router can call
// them.
void FeedItemRoutes::addTo(ProtectedRouter& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/feed-items"), [this](const ServiceRequest& request) { return feedItems(request); });
    router.add(QStringLiteral("GET"), QStringLiteral("/front-page"), [this](const ServiceRequest& request) { return frontPage(request); });
    router.add(QStringLiteral("GET"), QStringLiteral("/feed-item"), [this](const ServiceRequest& request) { return feedItem(request); });
    router.add(QStringLiteral("GET"), QStringLiteral("/feed-item/reader-content"), [this](const ServiceRequest& request) { return readerContent(request); });
    router.add(QStringLiteral("GET"), QStringLiteral("/feed-item/reader-context"), [this](const ServiceRequest& request) { return readerContext(request); });
    router.add(QStringLiteral("POST"), QStringLiteral("/feeds/refresh"), [this](const ServiceRequest& request) { return refresh(request); });
}

ServiceReply FeedItemRoutes::feedItems(const ServiceRequest& request) const
{
    const QueryParameters query(request);
    const qint64 limit = query.limit(defaultLimit, articleLimitMaximum);
    const bool includeTotal = query.flag(QStringLiteral("include_total"), false);
    return m_store.read([&](const DemoState& state) {
        // The list holds pointers into the state, so paging and the conversion to JSON both happen
        // before the lock is released.
        const std::vector<const StoredArticle*> list = state.articlesOf(scope(state, query));
        ArticlePage page = ArticlePaging::page(list, limit, query.text(QStringLiteral("cursor")),
            query.text(QStringLiteral("direction")), query.integer(QStringLiteral("around_id")));
        // Counts the whole scope, not the page: with 60 articles and a limit of 25, the total is
        // 60.
        if (includeTotal)
            page.totalCount = qint64(list.size());
        return Envelope::success(RecordJson(state).articlePage(page));
    });
}

ServiceReply FeedItemRoutes::frontPage(const ServiceRequest& request) const
{
    const QueryParameters query(request);
    const qint64 limit = query.limit(frontPageLimit, articleLimitMaximum);
    const auto cursor = query.text(QStringLiteral("cursor"));
    return m_store.read([&](const DemoState& state) {
        // The front page shows the articles of the person's feeds that have a picture.
        std::vector<const StoredArticle*> list = state.articlesOf(state.userFeedIDs());
        // Filtered before paging, so the limit counts only articles with a picture and a page
        // isn't thinned out afterwards.
        std::erase_if(list, [](const StoredArticle* article) { return !article->imageUrl; });
        const RecordJson json(state);
        QJsonObject page = json.articlePage(ArticlePaging::page(list, limit, cursor, std::nullopt, std::nullopt));
        // Only the first page, asked for without a cursor, carries the channel cards; later pages
        // add articles alone.
        if (!cursor) {
            QJsonArray cards;
            for (const qint64 id : state.userChannelIDs())
                cards.append(json.channelCard(state.channels.at(id)));
            page.insert(QStringLiteral("top_channels"), cards);
        }
        return Envelope::success(page);
    });
}

ServiceReply FeedItemRoutes::feedItem(const ServiceRequest& request) const
{
    return m_store.read([&](const DemoState& state) {
        return Envelope::success(RecordJson(state).article(requestedArticle(state, request)));
    });
}

ServiceReply FeedItemRoutes::readerContent(const ServiceRequest& request) const
{
    return m_store.read([&](const DemoState& state) {
        const StoredArticle& article = requestedArticle(state, request);
        // Both cases answer 404, so the separate code is what tells an article without reader
        // content from an article that does not exist.
        if (!article.hasReaderContent) {
            // The client then extracts the article from its page itself.
            throw RequestError(404, QStringLiteral("The service has no reader version of this article."),
                QStringLiteral("reader_content_missing"));
        }
        return Envelope::success(QJsonObject {
            { QStringLiteral("content"), article.html },
            { QStringLiteral("title"), article.title },
            { QStringLiteral("byline"), article.author },
        });
    });
}

ServiceReply FeedItemRoutes::readerContext(const ServiceRequest& request) const
{
    return m_store.read([&](const DemoState& state) {
        const StoredArticle& article = requestedArticle(state, request);
        // The blocks belong to the feed, so all articles of one feed get the same answer.
        return Envelope::success(QJsonObject { { QStringLiteral("blocks"), state.feeds.at(article.feedID).boilerplate } });
    });
}

// Runs as one write, so the spacing check and the new article can't interleave with another
// request. Observers are notified even when nothing new is found.
ServiceReply FeedItemRoutes::refresh(const ServiceRequest& request)
{
    const QueryParameters query(request);
    const auto channelID = query.integer(QStringLiteral("channel_id"));
    return m_store.write([&](DemoState& state) {
        if (channelID && !state.canRead(*channelID))
            throw RequestError::notFound(QStringLiteral("There is no such channel."));
        // A copy, so dropping feeds from it below leaves the channel's own list unchanged.
        std::vector<qint64> feedIDs = channelID ? state.channels.at(*channelID).feedIDs : state.userFeedIDs();
        // Unavailable feeds answer nothing, and newsletters arrive by mail, not by fetching.
        std::erase_if(feedIDs, [&](qint64 id) { return state.feeds.at(id).isUnavailable || state.feeds.at(id).isNewsletter; });

        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The time is shared by the whole state, so a new article in one channel also holds back
        // refreshes of the others. After an article at 12:00:00, a refresh at 12:00:59 finds
        // nothing and one at 12:01:00 is due.
        const bool due = !state.lastRefreshArticleAt || state.lastRefreshArticleAt->secsTo(now) >= refreshSpacingSeconds;
        qint64 found = 0;
        if (due && !feedIDs.empty()) {
            // The feed that has gone longest without an article.
            const auto newest = [&](qint64 feedID) {
                // Relies on the newest article coming first in the list. A feed without articles
                // gives a null date, which sorts before any recent one, so empty feeds are filled
                // first.
                const auto articles = state.articlesOf({ feedID });
                return articles.empty() ? QDateTime() : articles.front()->publishedAt;
            };
            // Dereferencing the result needs at least one feed, which the condition above ensures.
            // On a tie the earlier feed in the list is taken.
            const qint64 quietest = *std::min_element(feedIDs.begin(), feedIDs.end(),
                [&](qint64 a, qint64 b) { return newest(a) < newest(b); });
            state.addArticle(state.feeds.at(quietest), now);
            // Set only when an article was added, so a refresh with no usable feeds doesn't start
            // the waiting time.
            state.lastRefreshArticleAt = now;
            found = 1;
        }
        // Counts the feeds left after the filter, even when the refresh came too early to add
        // anything: of 5 feeds with 1 unavailable and 1 newsletter, it reports 3.
        const qint64 checked = qint64(feedIDs.size());
        return Envelope::success(QJsonObject {
            { QStringLiteral("message"), found > 0 ? QStringLiteral("Found a new article in %1 feeds.").arg(checked)
                                                   : QStringLiteral("No new articles in %1 feeds.").arg(checked) },
            { QStringLiteral("processed"), found },
            { QStringLiteral("feed_count"), checked },
        });
    });
}
