/*
 * Answers requests for saved pages out of the demo state. Handlers reach that state only inside a
 * read or write callback of the store, and the pointers and references they work with point into
 * it, so they must not outlive the callback. Listing and site grouping both start from one
 * newest-first list; the rest look up one bookmark by the slug in the path. A failed lookup leaves
 * by exception, before the handler has changed anything.
 */
#include "BookmarkRoutes.h"

#include "BeforePaging.h"
#include "DemoStore.h"
#include "Envelope.h"
#include "JsonBody.h"
#include "ProtectedRouter.h"
#include "QueryParameters.h"
#include "RecordJson.h"
#include "RequestError.h"

#include <QJsonArray>
#include <QUrl>
#include <algorithm>

namespace {
// "/api/v1/bookmarks/{slug}".
constexpr qsizetype slugSegment = 3;
constexpr qint64 bookmarkPageSize = 20;
constexpr qint64 bookmarkLimitMaximum = 50;

// Newest first: ids grow with time.
std::vector<const StoredBookmark*> allBookmarks(const DemoState& state)
{
    // Inserting at the front reverses the map's iteration order: ids met as 1, 2, 3 come out as 3,
    // 2, 1. The grouping in sites depends on this order, while list is sorted again by
    // BeforePaging.
    std::vector<const StoredBookmark*> list;
    for (const auto& [id, bookmark] : state.bookmarks)
        list.insert(list.begin(), &bookmark);
    return list;
}

const StoredBookmark& requestedBookmark(const DemoState& state, const ServiceRequest& request)
{
    // Throws instead of returning null, so callers can use the result unchecked. The reference is
    // into the state and ends with the store callback or with the bookmark's removal.
    const StoredBookmark* bookmark = state.bookmark(request.pathSegment(slugSegment));
    if (!bookmark)
        throw RequestError::notFound(QStringLiteral("There is no such bookmark."));
    return *bookmark;
}
} // namespace

BookmarkRoutes::BookmarkRoutes(DemoStore& store)
    : m_store(store)
{
}

void BookmarkRoutes::addTo(ProtectedRouter& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/bookmarks"), [this](const ServiceRequest& request) { return list(request); });
    router.add(QStringLiteral("GET"), QStringLiteral("/bookmarks/sites"), [this](const ServiceRequest&) { return sites(); });
    router.add(QStringLiteral("GET"), QStringLiteral("/bookmarks/*"), [this](const ServiceRequest& request) { return show(request); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("/bookmarks/*"), [this](const ServiceRequest& request) { return remove(request); });
    router.add(QStringLiteral("PATCH"), QStringLiteral("/bookmarks/*"), [this](const ServiceRequest& request) { return markRead(request); });
}

ServiceReply BookmarkRoutes::list(const ServiceRequest& request) const
{
    const QueryParameters query(request);
    const auto before = query.integer(QStringLiteral("before"));
    const auto site = query.text(QStringLiteral("site"));
    const auto relatedTo = query.text(QStringLiteral("related_to"));
    const qint64 limit = query.limit(bookmarkPageSize, bookmarkLimitMaximum);
    return m_store.read([&](const DemoState& state) {
        // The filters run before paging, so a page is filled from matching bookmarks only and the
        // cursor is the id of a matching one.
        std::vector<const StoredBookmark*> list = allBookmarks(state);
        if (relatedTo) {
            // The site section lists the same site's other pages, any other section the rest.
            const StoredBookmark* base = state.bookmark(*relatedTo);
            if (!base)
                throw RequestError::notFound(QStringLiteral("There is no such bookmark."));
            const auto section = query.text(QStringLiteral("section"));
            if (!section)
                throw RequestError::badRequest(QStringLiteral("\"section\" is required with \"related_to\"."));
            const bool sameSite = *section == QLatin1String("site");
            // The base bookmark is dropped from its own related list. For the others the
            // comparison acts as an exclusive or: with section "site" a bookmark of a different
            // site gives false != true and goes, and with another section one of the same site
            // gives true != false and goes.
            std::erase_if(list, [&](const StoredBookmark* bookmark) {
                return bookmark == base || (bookmark->siteSlug == base->siteSlug) != sameSite;
            });
        }
        if (site)
            std::erase_if(list, [&](const StoredBookmark* bookmark) { return bookmark->siteSlug != *site; });
        // With 45 matches, ids 45 to 1, and a limit of 20, the first page holds 45 to 26 and
        // returns cursor 26. The next holds 25 to 6 with cursor 6, and the last holds 5 to 1 with
        // cursor 0.
        const auto page = BeforePaging::page(list, before, limit);
        const RecordJson json(state);
        QJsonArray items;
        for (const StoredBookmark* bookmark : page.items)
            items.append(json.bookmark(*bookmark));
        return Envelope::success(QJsonObject {
            { QStringLiteral("items"), items },
            { QStringLiteral("next_cursor"), page.nextCursor },
        });
    });
}

ServiceReply BookmarkRoutes::sites() const
{
    return m_store.read([](const DemoState& state) {
        struct Site {
            const StoredBookmark* first;
            qint64 count;
        };
        std::vector<Site> sites;
        // Sites by their number of bookmarks, then by their newest one.
        for (const StoredBookmark* bookmark : allBookmarks(state)) {
            // The first bookmark met for a site is its newest, and it stays in "first" to supply
            // the title and icon. Later ones only raise the count.
            const auto found = std::find_if(sites.begin(), sites.end(), [&](const Site& site) { return site.first->siteSlug == bookmark->siteSlug; });
            if (found == sites.end())
                sites.push_back(Site { bookmark, 1 });
            else
                ++found->count;
        }
        // The sort must be stable, since equal counts keep the order of first appearance, which is
        // by newest bookmark. Sites met as a, b, b, c give the counts 1, 2, 1 and the result b, a,
        // c.
        std::stable_sort(sites.begin(), sites.end(), [](const Site& a, const Site& b) { return a.count > b.count; });
        QJsonArray list;
        for (const Site& site : sites) {
            const StoredBookmark& bookmark = *site.first;
            // A page saved without a site name falls back to the host of its address.
            QJsonObject object {
                { QStringLiteral("slug"), bookmark.siteSlug },
                { QStringLiteral("title"), bookmark.siteName.isEmpty() ? QUrl(bookmark.url).host() : bookmark.siteName },
                { QStringLiteral("bookmark_count"), site.count },
            };
            if (bookmark.faviconUrl)
                object.insert(QStringLiteral("favicon_url"), *bookmark.faviconUrl);
            list.append(object);
        }
        return Envelope::success(list);
    });
}

ServiceReply BookmarkRoutes::show(const ServiceRequest& request) const
{
    return m_store.read([&](const DemoState& state) { return Envelope::success(RecordJson(state).bookmark(requestedBookmark(state, request))); });
}

ServiceReply BookmarkRoutes::remove(const ServiceRequest& request)
{
    m_store.write([&](DemoState& state) {
        const StoredBookmark& bookmark = requestedBookmark(state, request);
        const QString slug = bookmark.slug;
        // Highlights refer to their bookmark by slug, so they go in the same write; otherwise they
        // would be left pointing at a bookmark that no longer exists.
        std::erase_if(state.highlights, [&](const auto& entry) { return entry.second.bookmarkSlug == slug; });
        state.bookmarks.erase(bookmark.id);
    });
    return Envelope::success(QJsonValue());
}

ServiceReply BookmarkRoutes::markRead(const ServiceRequest& request)
{
    // Read ahead of the write, so an error raised for the body comes before the state is touched.
    const bool isRead = JsonBody(request).boolean(QStringLiteral("is_read"));
    m_store.write([&](DemoState& state) {
        // requestedBookmark gives a const reference, so its id is used to reach the entry that can
        // be changed.
        state.bookmarks.at(requestedBookmark(state, request).id).isRead = isRead;
    });
    return Envelope::success(QJsonValue());
}
