/*
 * Keeps the passages a person marks in articles and bookmarks: lists them with filters and paging,
 * counts them by feed, and creates, annotates and deletes them. All handlers share the highlights
 * map in DemoState, keyed by id. A highlight's itemID means an article's id or, when bookmarkSlug
 * is set, a bookmark's id, so code that looks up an article must test bookmarkSlug first.
 * Highlights get their id and slug inside the write in create, and the handlers for a single
 * highlight find it again through requestedID.
 */
#include "HighlightRoutes.h"

#include "BeforePaging.h"
#include "DemoStore.h"
#include "Envelope.h"
#include "JsonBody.h"
#include "ProtectedRouter.h"
#include "QueryParameters.h"
#include "RecordJson.h"
#include "RequestError.h"

#include <QJsonArray>
#include <algorithm>

namespace {
// "/api/v1/highlights/{key}".
constexpr qsizetype keySegment = 3;
// The most highlights one page of the list is asked to hold.
constexpr qint64 highlightPageSize = 20;

// The feed of an article highlight; none for a bookmark's.
const StoredFeed* feedOf(const DemoState& state, const StoredHighlight& highlight)
{
    // A bookmark's highlight carries the bookmark's id in itemID, which could equal the id of an
    // unrelated article, so it must not be looked up below.
    if (highlight.bookmarkSlug)
        return nullptr;
    const StoredArticle* article = state.article(highlight.itemID);
    return article ? state.feed(article->feedID) : nullptr;
}

// The highlight a path names: by its slug, else by its id for one without slug.
qint64 requestedID(const DemoState& state, const ServiceRequest& request)
{
    // The slug is tried first, so a key that is some highlight's slug is never read as a number.
    // Empty slugs are left out of the search, and the fallback asks only that the id exists.
    const QString key = request.pathSegment(keySegment);
    const auto bySlug = std::find_if(state.highlights.begin(), state.highlights.end(),
        [&](const auto& entry) { return !entry.second.slug.isEmpty() && entry.second.slug == key; });
    if (bySlug != state.highlights.end())
        return bySlug->first;
    const auto id = request.pathInteger(keySegment);
    if (!id || !state.highlights.contains(*id))
        throw RequestError::notFound(QStringLiteral("There is no such highlight."));
    return *id;
}
} // namespace

HighlightRoutes::HighlightRoutes(DemoStore& store)
    : m_store(store)
{
}

void HighlightRoutes::addTo(ProtectedRouter& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/highlights"), [this](const ServiceRequest& request) { return list(request); });
    router.add(QStringLiteral("GET"), QStringLiteral("/highlights/feeds"), [this](const ServiceRequest&) { return feeds(); });
    router.add(QStringLiteral("POST"), QStringLiteral("/highlights"), [this](const ServiceRequest& request) { return create(request); });
    router.add(QStringLiteral("PATCH"), QStringLiteral("/highlights/*"), [this](const ServiceRequest& request) { return updateNote(request); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("/highlights/*"), [this](const ServiceRequest& request) { return remove(request); });
}

ServiceReply HighlightRoutes::list(const ServiceRequest& request) const
{
    const QueryParameters query(request);
    const auto itemID = query.integer(QStringLiteral("item_id"));
    const auto bookmarkSlug = query.text(QStringLiteral("bookmark_slug"));
    const auto feedSlug = query.text(QStringLiteral("feed_slug"));
    const auto before = query.integer(QStringLiteral("before"));
    const auto relatedTo = query.integer(QStringLiteral("related_to"));
    return m_store.read([&](const DemoState& state) {
        // Related highlights: those of the article's feed, on other articles.
        const StoredArticle* related = relatedTo ? state.article(*relatedTo) : nullptr;
        // An unknown article is refused here; otherwise related would be null and the filter below
        // would let everything through.
        if (relatedTo && !related)
            throw RequestError::notFound(QStringLiteral("There is no such article."));
        std::vector<const StoredHighlight*> list;
        for (const auto& [id, highlight] : state.highlights) {
            const StoredFeed* feed = feedOf(state, highlight);
            // Filters that are given must all hold. A bookmark_slug overrides item_id; without it,
            // item_id matches article highlights only, as a bookmark may have the same number. The
            // feed and related filters drop highlights without a feed, and so those of bookmarks.
            const bool keep = (!bookmarkSlug || highlight.bookmarkSlug == *bookmarkSlug)
                && (!itemID || bookmarkSlug || (!highlight.bookmarkSlug && highlight.itemID == *itemID))
                && (!feedSlug || (feed && feed->slug == *feedSlug))
                && (!related || (feed && feed->id == related->feedID && highlight.itemID != related->id));
            if (keep)
                list.push_back(&highlight);
        }
        // Paging comes after filtering, so the page size counts matching highlights and not those
        // skipped.
        const auto page = BeforePaging::page(list, before, highlightPageSize);
        const RecordJson json(state);
        QJsonArray items;
        for (const StoredHighlight* highlight : page.items)
            items.append(json.highlight(*highlight));
        return Envelope::success(QJsonObject {
            { QStringLiteral("items"), items },
            { QStringLiteral("next_cursor"), page.nextCursor },
        });
    });
}

ServiceReply HighlightRoutes::feeds() const
{
    return m_store.read([](const DemoState& state) {
        std::vector<std::pair<const StoredFeed*, qint64>> counts;
        for (const auto& [id, highlight] : state.highlights) {
            const StoredFeed* feed = feedOf(state, highlight);
            if (!feed)
                continue;
            // Feeds are told apart by pointer, which works as long as feedOf gives the same stored
            // record for the same feed throughout this read.
            const auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& entry) { return entry.first == feed; });
            if (found == counts.end())
                counts.emplace_back(feed, 1);
            else
                ++found->second;
        }
        // The most highlighted feed comes first and the title settles ties: B with 3, A with 3 and
        // C with 5 come out as C, A, B.
        std::sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first->title.localeAwareCompare(b.first->title) < 0;
        });
        QJsonArray list;
        for (const auto& [feed, count] : counts) {
            list.append(QJsonObject {
                { QStringLiteral("id"), feed->id },
                { QStringLiteral("slug"), feed->slug },
                { QStringLiteral("title"), feed->title },
                { QStringLiteral("highlight_count"), count },
                { QStringLiteral("favicon_url"), feed->faviconUrl },
            });
        }
        return Envelope::success(list);
    });
}

ServiceReply HighlightRoutes::create(const ServiceRequest& request)
{
    const JsonBody body(request);
    const auto bookmarkSlug = body.optionalText(QStringLiteral("bookmark_slug"));
    const qint64 itemID = body.integer(QStringLiteral("item_id"));
    const QString quote = body.text(QStringLiteral("quote"));
    const QString sourceView = body.text(QStringLiteral("source_view"));
    // The id and slug stay blank until the write, because only the state can hand out a new id.
    // The item_id is read even for a bookmark, where it is replaced later.
    StoredHighlight highlight {
        .id = 0,
        .slug = {},
        .bookmarkSlug = bookmarkSlug,
        .itemID = itemID,
        .quote = quote,
        .quoteDisplay = body.optionalText(QStringLiteral("quote_display")),
        .quoteMarkdown = body.optionalText(QStringLiteral("quote_markdown")),
        .note = body.text(QStringLiteral("note")),
        .prefix = body.text(QStringLiteral("prefix")),
        .suffix = body.text(QStringLiteral("suffix")),
        .sourceView = sourceView,
        .createdAt = QDateTime::currentDateTimeUtc(),
    };
    // A quote of nothing but white space is refused, but an accepted one is stored untrimmed, just
    // as it was sent.
    if (quote.trimmed().isEmpty())
        throw RequestError::unprocessable(QStringLiteral("A highlight needs a quote."), QStringLiteral("quote_required"));
    if (sourceView != QLatin1String("reader") && sourceView != QLatin1String("web"))
        throw RequestError::unprocessable(QStringLiteral("The source view must be reader or web."), QStringLiteral("invalid_source_view"));
    return m_store.write([&](DemoState& state) {
        if (bookmarkSlug) {
            const StoredBookmark* bookmark = state.bookmark(*bookmarkSlug);
            if (!bookmark)
                throw RequestError::notFound(QStringLiteral("There is no such bookmark."));
            // The bookmark's own id replaces whatever item_id the client sent, so the two fields
            // cannot disagree.
            highlight.itemID = bookmark->id;
        } else if (!state.article(itemID)) {
            throw RequestError::notFound(QStringLiteral("There is no such article."));
        }
        // Taken only after the checks, so a refused request uses up no id.
        highlight.id = state.newID();
        // The slug is "h" and the id in base 36: id 100 is 2 × 36 + 28, which gives "h2s".
        highlight.slug = QLatin1Char('h') + QString::number(highlight.id, 36);
        state.highlights.emplace(highlight.id, highlight);
        return Envelope::success(QJsonObject {
            { QStringLiteral("id"), highlight.id },
            { QStringLiteral("slug"), highlight.slug },
        }, 201);
    });
}

ServiceReply HighlightRoutes::updateNote(const ServiceRequest& request)
{
    const QString note = JsonBody(request).text(QStringLiteral("note"));
    return m_store.write([&](DemoState& state) {
        // requestedID throws for an unknown key, so at() gets only ids that exist. The reference
        // is to the stored record, so the reply below already shows the new note.
        StoredHighlight& highlight = state.highlights.at(requestedID(state, request));
        highlight.note = note;
        return Envelope::success(RecordJson(state).highlight(highlight));
    });
}

ServiceReply HighlightRoutes::remove(const ServiceRequest& request)
{
    // Finding and erasing happen in one write, and an unknown key throws before anything is
    // erased.
    m_store.write([&](DemoState& state) { state.highlights.erase(requestedID(state, request)); });
    return Envelope::success(QJsonValue());
}
