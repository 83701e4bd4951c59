/*
 * Answers requests that list, create, change, order and run saved searches. Handlers check the
 * body and query items first, then work inside one read or write of the store, where searchOf()
 * runs the search afresh; no results are kept. A search is held in two places, the `savedSearches`
 * map and the `savedSearchOrder` list, and both must have the same ids. create() and viewed() set
 * `lastViewedAt`, from which json() counts new matches.
 */
#include "SavedSearchRoutes.h"

#include "ArticlePage.h"
#include "ArticleSearch.h"
#include "DemoStore.h"
#include "Envelope.h"
#include "JsonBody.h"
#include "PathRecord.h"
#include "ProtectedRouter.h"
#include "QueryParameters.h"
#include "RecordJson.h"
#include "Reorder.h"
#include "RequestError.h"

#include <QJsonArray>
#include <algorithm>

namespace {
// "/api/v1/saved-searches/{id}".
constexpr qsizetype savedSearchIdSegment = 3;
constexpr qint64 savedSearchPageSize = 20;
// New matches are counted up to this many; "has_more_new" tells that there are more.
constexpr qint64 newCountLimit = 25;

// A query of spaces alone is refused, and the trimmed text is what create() and update() store.
QString validQuery(const QString& query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        throw RequestError::unprocessable(QStringLiteral("A saved search needs a query."), QStringLiteral("query_required"));
    return trimmed;
}

ArticleSearch searchOf(const DemoState& state, const StoredSavedSearch& search)
{
    return ArticleSearch(state, search.query, search.scope, search.channelID, search.feedID);
}

// The saved search the path names, from a state that may be const or not.
template <class State>
auto& requestedSearch(State& state, const ServiceRequest& request)
{
    // A const state gives a const record; a plain one gives a record that update() and viewed()
    // can change. Counted from zero, "api", "v1" and "saved-searches" are 0 to 2 and the id is 3,
    // also when "/items" follows.
    return PathRecord::in(state.savedSearches, request, savedSearchIdSegment, QStringLiteral("There is no such saved search."));
}
} // namespace

SavedSearchRoutes::SavedSearchRoutes(DemoStore& store)
    : m_store(store)
{
}

void SavedSearchRoutes::addTo(ProtectedRouter& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/saved-searches"), [this](const ServiceRequest&) { return list(); });
    router.add(QStringLiteral("POST"), QStringLiteral("/saved-searches"), [this](const ServiceRequest& request) { return create(request); });
    router.add(QStringLiteral("PUT"), QStringLiteral("/saved-searches/reorder"), [this](const ServiceRequest& request) { return reorder(request); });
    router.add(QStringLiteral("PUT"), QStringLiteral("/saved-searches/*"), [this](const ServiceRequest& request) { return update(request); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("/saved-searches/*"), [this](const ServiceRequest& request) { return remove(request); });
    router.add(QStringLiteral("GET"), QStringLiteral("/saved-searches/*/items"), [this](const ServiceRequest& request) { return items(request); });
    router.add(QStringLiteral("GET"), QStringLiteral("/saved-searches/*/feeds"), [this](const ServiceRequest& request) { return feeds(request); });
    router.add(QStringLiteral("POST"), QStringLiteral("/saved-searches/*/viewed"), [this](const ServiceRequest& request) { return viewed(request); });
}

QJsonObject SavedSearchRoutes::json(const DemoState& state, const StoredSavedSearch& search)
{
    const ArticleSearch articles = searchOf(state, search);
    // Counting starts one millisecond after the last view, so the moment of the view itself is
    // outside. The full count is capped below: 30 becomes 25 with "has_more_new" true, while
    // exactly 25 stays 25 with false.
    const qint64 newCount = qint64(articles.matches(search.lastViewedAt.addMSecs(1)).size());
    QJsonObject object {
        { QStringLiteral("id"), search.id },
        { QStringLiteral("query"), search.query },
        { QStringLiteral("scope"), search.scope },
        { QStringLiteral("unavailable"), articles.isUnavailable() },
        { QStringLiteral("new_count"), std::min(newCount, newCountLimit) },
        { QStringLiteral("has_more_new"), newCount > newCountLimit },
    };
    if (search.channelID) {
        object.insert(QStringLiteral("channel_id"), *search.channelID);
        const StoredChannel* channel = state.channel(*search.channelID);
        // The channel's present name wins, so a rename shows at once. The name stored with the
        // search serves once the channel is gone; with neither, the key is left out. The feed's
        // title below is chosen the same way.
        const std::optional<QString> name = channel ? std::optional<QString>(channel->name) : search.channelName;
        if (name)
            object.insert(QStringLiteral("channel_name"), *name);
    }
    if (search.feedID) {
        object.insert(QStringLiteral("feed_id"), *search.feedID);
        const StoredFeed* feed = state.feed(*search.feedID);
        const std::optional<QString> title = feed ? std::optional<QString>(feed->title) : search.feedTitle;
        if (title)
            object.insert(QStringLiteral("feed_title"), *title);
    }
    return object;
}

ServiceReply SavedSearchRoutes::list() const
{
    return m_store.read([](const DemoState& state) {
        QJsonArray searches;
        // The order list drives the answer. at() needs each of its ids to be in the map, which is
        // why create() and remove() change both within one write.
        for (const qint64 id : state.savedSearchOrder)
            searches.append(json(state, state.savedSearches.at(id)));
        return Envelope::success(QJsonObject { { QStringLiteral("searches"), searches } });
    });
}

ServiceReply SavedSearchRoutes::create(const ServiceRequest& request)
{
    const JsonBody body(request);
    const QString query = validQuery(body.text(QStringLiteral("query")));
    const QString scope = body.text(QStringLiteral("scope"));
    if (scope != QLatin1String("all") && scope != QLatin1String("library"))
        throw RequestError::unprocessable(QStringLiteral("The scope must be all or library."), QStringLiteral("invalid_scope"));
    const auto channelID = body.optionalInteger(QStringLiteral("channel_id"));
    const auto feedID = body.optionalInteger(QStringLiteral("feed_id"));
    return m_store.write([&](DemoState& state) {
        // Checked inside the write, so that the channel or feed cannot go away between check and
        // use, and before newID(), so that a refused request adds nothing. The name lookups below
        // use their pointers without a test and rely on this.
        if ((channelID && !state.canRead(*channelID)) || (feedID && !state.feed(*feedID)))
            throw RequestError::notFound(QStringLiteral("There is no such channel or feed."));
        const qint64 id = state.newID();
        // Name and title are copied as the fallback for json(). The view time starts at now, so
        // new matches count from the creation on.
        const StoredSavedSearch& search = state.savedSearches.emplace(id, StoredSavedSearch {
            .id = id,
            .query = query,
            .scope = scope,
            .channelID = channelID,
            .channelName = channelID ? std::optional<QString>(state.channel(*channelID)->name) : std::nullopt,
            .feedID = feedID,
            .feedTitle = feedID ? std::optional<QString>(state.feed(*feedID)->title) : std::nullopt,
            .lastViewedAt = QDateTime::currentDateTimeUtc(),
        }).first->second;
        state.savedSearchOrder.push_back(id);
        return Envelope::success(json(state, search), 201);
    });
}

ServiceReply SavedSearchRoutes::reorder(const ServiceRequest& request)
{
    const std::vector<qint64> ids = JsonBody(request).integers(QStringLiteral("ids"));
    // A partial or outdated list of ids does no harm: this only rearranges, so the order list
    // still has the ids of the map.
    m_store.write([&](DemoState& state) { Reorder::apply(state.savedSearchOrder, ids); });
    return Envelope::success(QJsonValue());
}

ServiceReply SavedSearchRoutes::update(const ServiceRequest& request)
{
    const QString query = validQuery(JsonBody(request).text(QStringLiteral("query")));
    return m_store.write([&](DemoState& state) {
        StoredSavedSearch& search = requestedSearch(state, request);
        // The last view time stays, so the new count in the answer is for the new query since the
        // old view.
        search.query = query;
        return Envelope::success(json(state, search));
    });
}

ServiceReply SavedSearchRoutes::remove(const ServiceRequest& request)
{
    m_store.write([&](DemoState& state) {
        // The id is copied, since erase() destroys the record it comes from.
        const qint64 id = requestedSearch(state, request).id;
        state.savedSearches.erase(id);
        // Without this, list() would ask the map for an id it no longer has.
        std::erase(state.savedSearchOrder, id);
    });
    return Envelope::success(QJsonValue());
}

ServiceReply SavedSearchRoutes::items(const ServiceRequest& request) const
{
    const QueryParameters query(request);
    if (query.text(QStringLiteral("format")).value_or(QString()) != QLatin1String("feed_items"))
        throw RequestError::badRequest(QStringLiteral("\"format\" must be feed_items."));
    const qint64 page = query.integer(QStringLiteral("page"), 1);
    if (page < 1)
        throw RequestError::badRequest(QStringLiteral("\"page\" must be 1 or more."));
    // Without this item all feeds count. An id that no match has gives an empty page, not an
    // error.
    const auto feedID = query.integer(QStringLiteral("feed"));
    return m_store.read([&](const DemoState& state) {
        const ArticleSearch search = searchOf(state, requestedSearch(state, request));
        // The pointers lead into the state, so the answer has to be built before this read ends.
        std::vector<const StoredArticle*> matches = search.matches();
        // Filtering comes before paging, so the pages, "has_more" and the total count the chosen
        // feed's matches only.
        if (feedID)
            std::erase_if(matches, [&](const StoredArticle* article) { return article->feedID != *feedID; });
        ArticlePage result;
        // Pages start at 1. With 45 matches, page 2 takes indexes 20 to 39 and has more, as 40 <
        // 45; page 3 starts at 40, gives five and is the last. A page past the end is empty but
        // still carries the total.
        const qint64 first = (page - 1) * savedSearchPageSize;
        for (qint64 i = first; i < qint64(matches.size()) && i < first + savedSearchPageSize; ++i)
            result.items.push_back(matches[size_t(i)]);
        result.page = page;
        result.limit = savedSearchPageSize;
        result.hasMore = first + savedSearchPageSize < qint64(matches.size());
        // The cursor is the number of the next page, "3" after page 2, as this route finds its
        // place by "page".
        if (result.hasMore)
            result.nextCursor = QString::number(page + 1);
        result.totalCount = qint64(matches.size());
        const TextMatch& text = search.text();
        // A snippet goes on each article, but a marked title only where the title itself matches,
        // since the match may lie in the text alone.
        return Envelope::success(RecordJson(state).articlePage(result, [&](const StoredArticle& article, QJsonObject& object) {
            object.insert(QStringLiteral("snippet"), text.snippet(article.plainText));
            if (text.matches(article.title))
                object.insert(QStringLiteral("title_highlight"), text.marked(article.title));
        }));
    });
}

ServiceReply SavedSearchRoutes::feeds(const ServiceRequest& request) const
{
    return m_store.read([&](const DemoState& state) {
        // A map would sort by feed id and lose this order. Matches from feeds 7, 3, 7 give (7, 2),
        // (3, 1).
        std::vector<std::pair<qint64, qint64>> counts; // feed id, matches; in order of the newest match
        for (const StoredArticle* article : searchOf(state, requestedSearch(state, request)).matches()) {
            const auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& entry) { return entry.first == article->feedID; });
            if (found == counts.end())
                counts.emplace_back(article->feedID, 1);
            else
                ++found->second;
        }
        QJsonArray feeds;
        for (const auto& [feedID, matchCount] : counts) {
            const StoredFeed& feed = state.feeds.at(feedID);
            feeds.append(QJsonObject {
                { QStringLiteral("id"), feed.id },
                { QStringLiteral("slug"), feed.slug },
                { QStringLiteral("title"), feed.title },
                { QStringLiteral("favicon_url"), feed.faviconUrl },
                { QStringLiteral("is_private"), feed.isPrivate },
                { QStringLiteral("match_count"), matchCount },
            });
        }
        return Envelope::success(feeds);
    });
}

ServiceReply SavedSearchRoutes::viewed(const ServiceRequest& request)
{
    // Later new counts start from this moment, by the service's own clock.
    m_store.write([&](DemoState& state) { requestedSearch(state, request).lastViewedAt = QDateTime::currentDateTimeUtc(); });
    return Envelope::success(QJsonValue());
}
