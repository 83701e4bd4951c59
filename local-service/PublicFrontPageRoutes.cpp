/*
 * Answers the front page for visitors without an account. The feeds of public channels are
 * gathered first, their articles are then cut to one page, and the page is turned into JSON
 * together with the feeds it mentions. Private feeds are dropped at the first step, and the later
 * steps rely on that.
 */
#include "PublicFrontPageRoutes.h"

#include "ArticleCursor.h"
#include "ArticlePaging.h"
#include "DemoStore.h"
#include "Envelope.h"
#include "QueryParameters.h"
#include "RecordJson.h"
#include "RequestError.h"
#include "Router.h"

#include <QJsonArray>
#include <set>

namespace {
constexpr qint64 publicFrontPageLimit = 48;
constexpr qint64 publicLatestLimit = 25;
constexpr qint64 publicLimitMaximum = 100;

// The feeds of public channels, each once, without private ones.
std::vector<qint64> publicFeedIDs(const DemoState& state)
{
    // The set keeps a feed that several public channels share from being counted twice, and hands
    // the ids over in ascending order.
    std::set<qint64> ids;
    for (const auto& [id, channel] : state.channels) {
        if (!channel.isPublic)
            continue;
        for (const qint64 feedID : channel.feedIDs) {
            // The feed's own flag decides: a private feed stays out even when its channel is
            // public.
            if (!state.feeds.at(feedID).isPrivate)
                ids.insert(feedID);
        }
    }
    return { ids.begin(), ids.end() };
}

// Writes "is_private" as a fixed false, so it may be called only with articles from publicFeedIDs.
// An article without an image has no "image_url" key at all, rather than a null.
QJsonObject publicItem(const DemoState& state, const StoredArticle& article)
{
    const StoredFeed& feed = state.feeds.at(article.feedID);
    QJsonObject item {
        { QStringLiteral("id"), article.id },
        { QStringLiteral("title"), article.title },
        { QStringLiteral("url"), article.url },
        { QStringLiteral("feed_id"), article.feedID },
        { QStringLiteral("feed_title"), feed.title },
        { QStringLiteral("feed_favicon_url"), feed.faviconUrl },
        { QStringLiteral("is_private"), false },
        { QStringLiteral("published_at"), RecordJson::date(article.publishedAt) },
        { QStringLiteral("cursor"), ArticleCursor::of(article) },
    };
    if (article.imageUrl)
        item.insert(QStringLiteral("image_url"), *article.imageUrl);
    return item;
}
} // namespace

PublicFrontPageRoutes::PublicFrontPageRoutes(const DemoStore& store)
    : m_store(store)
{
}

void PublicFrontPageRoutes::addTo(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/api/v1/public/front-page"), [this](const ServiceRequest& request) {
        // The route is added to the plain router, which brings no token check here, so errors
        // thrown by the handler must also be turned into replies here.
        try {
            return frontPage(request);
        } catch (const RequestError& error) {
            return error.reply();
        }
    });
}

ServiceReply PublicFrontPageRoutes::frontPage(const ServiceRequest& request) const
{
    const QueryParameters query(request);
    const std::optional<QString> view = query.text(QStringLiteral("view"));
    return m_store.read([&](const DemoState& state) {
        // A missing view means the front page; any value other than "latest" is turned down.
        if (view && *view != u"latest")
            throw RequestError::badRequest(QStringLiteral("Unknown view."));
        std::vector<const StoredArticle*> list = state.articlesOf(publicFeedIDs(state));
        ArticlePage page;
        if (view) {
            // Only the latest view reads the request's cursor. The front page passes none, so a
            // cursor sent with it has no effect.
            page = ArticlePaging::page(list, query.limit(publicLatestLimit, publicLimitMaximum),
                query.text(QStringLiteral("cursor")), std::nullopt, std::nullopt);
        } else {
            // Articles without an image are removed before paging, so that the limit and
            // "has_more" count only those that can be shown.
            std::erase_if(list, [](const StoredArticle* article) { return !article->imageUrl; });
            page = ArticlePaging::page(list, query.limit(publicFrontPageLimit, publicLimitMaximum), std::nullopt,
                std::nullopt, std::nullopt);
        }
        QJsonArray items;
        QJsonArray feeds;
        std::set<qint64> listed;
        for (const StoredArticle* article : page.items) {
            items.append(publicItem(state, *article));
            // The insert succeeds only the first time a feed is seen, so "feeds" lists each feed
            // of this page once, in order of first appearance.
            if (listed.insert(article->feedID).second) {
                const StoredFeed& feed = state.feeds.at(article->feedID);
                feeds.append(QJsonObject { { QStringLiteral("id"), feed.id }, { QStringLiteral("title"), feed.title },
                    { QStringLiteral("favicon_url"), feed.faviconUrl } });
            }
        }
        QJsonObject data {
            { QStringLiteral("items"), items },
            { QStringLiteral("feeds"), feeds },
            { QStringLiteral("has_more"), page.hasMore },
        };
        if (page.nextCursor)
            data.insert(QStringLiteral("next_cursor"), *page.nextCursor);
        return Envelope::success(data);
    });
}
