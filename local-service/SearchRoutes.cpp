/*
 * Answers a search in two stages: the parameters are read and checked first, then the whole search
 * runs inside a single read of the store. Matching articles, highlights and bookmarks become hits
 * in one list, each with its finished JSON, a date and a relevance; the list is then sorted and
 * cut to the requested page. A bad parameter, or an unknown channel or feed, ends the request by
 * throwing a RequestError. No position is kept between requests, so a further page repeats the
 * whole search.
 */
#include "SearchRoutes.h"

#include "ArticleSearch.h"
#include "DemoStore.h"
#include "Envelope.h"
#include "ProtectedRouter.h"
#include "QueryParameters.h"
#include "RecordJson.h"
#include "RequestError.h"

#include <QJsonArray>
#include <algorithm>

namespace {
constexpr qint64 searchPageSize = 20;

// A result with just what the sort needs beside its JSON, so that three kinds of record can be
// ordered together.
struct Hit {
    QJsonObject json;
    QDateTime date;
    int relevance = 0;
};

// Leaves the key out when the value has no match, rather than inserting the text unmarked.
void insertMarked(QJsonObject& object, const QString& key, const TextMatch& text, const QString& value)
{
    if (text.matches(value))
        object.insert(key, text.marked(value));
}

std::optional<QDateTime> afterDate(const QueryParameters& query)
{
    const auto text = query.text(QStringLiteral("after"));
    if (!text)
        return std::nullopt;
    // A day that does not exist, such as 2024-02-30, comes back invalid and is refused like any
    // other bad text.
    const QDate day = QDate::fromString(*text, Qt::ISODate);
    if (!day.isValid())
        throw RequestError::badRequest(QStringLiteral("\"after\" must be a date written yyyy-MM-dd."));
    // Midnight UTC at the start of the day. The highlight and bookmark checks drop what is earlier
    // than this, so something created exactly at that moment is kept.
    return day.startOfDay(Qt::UTC);
}

// The first allowed value is also the default for a missing parameter, so the order of the list
// matters and the list must not be empty.
QString oneOf(const QueryParameters& query, const QString& name, const QStringList& allowed)
{
    const QString value = query.text(name).value_or(allowed.first());
    if (!allowed.contains(value))
        throw RequestError::badRequest(QStringLiteral("\"%1\" must be one of %2.").arg(name, allowed.join(QStringLiteral(", "))));
    return value;
}
} // namespace

SearchRoutes::SearchRoutes(const DemoStore& store)
    : m_store(store)
{
}

void SearchRoutes::addTo(ProtectedRouter& router)
{
    // The handler keeps `this`, so this object must live as long as the router may call it.
    router.add(QStringLiteral("GET"), QStringLiteral("/search"), [this](const ServiceRequest& request) { return search(request); });
}

ServiceReply SearchRoutes::search(const ServiceRequest& request) const
{
    const QueryParameters query(request);
    const QString q = query.text(QStringLiteral("q")).value_or(QString()).trimmed();
    const qint64 page = query.integer(QStringLiteral("page"), 1);
    // Page 0 would make the first index -20 and read outside the list of hits.
    if (page < 1)
        throw RequestError::badRequest(QStringLiteral("\"page\" must be 1 or more."));
    const QString scope = oneOf(query, QStringLiteral("scope"), { QStringLiteral("all"), QStringLiteral("library") });
    const QString sort = oneOf(query, QStringLiteral("sort"), { QStringLiteral("relevance"), QStringLiteral("newest") });
    const auto channelID = query.integer(QStringLiteral("channel_id"));
    const auto feedID = query.integer(QStringLiteral("feed_id"));
    const auto after = afterDate(query);
    const bool withHighlights = query.flag(QStringLiteral("include_highlights"), false);
    const bool withBookmarks = query.flag(QStringLiteral("include_bookmarks"), false);

    // The pointers and references into the state are used only within this read; the reply carries
    // JSON built from them.
    return m_store.read([&](const DemoState& state) {
        const ArticleSearch search(state, q, scope, channelID, feedID);
        if (search.isUnavailable())
            throw RequestError::notFound(QStringLiteral("There is no such channel or feed."));
        const TextMatch& text = search.text();
        const RecordJson json(state);
        std::vector<Hit> hits;

        // The date limit for articles is applied by matches(); highlights and bookmarks below
        // compare it themselves.
        for (const StoredArticle* article : search.matches(after)) {
            const StoredFeed& feed = state.feeds.at(article->feedID);
            QJsonObject object = json.article(*article);
            object.insert(QStringLiteral("snippet"), text.snippet(article->plainText));
            object.insert(QStringLiteral("author"), article->author);
            object.insert(QStringLiteral("is_read"), state.readArticleIDs.contains(article->id));
            insertMarked(object, QStringLiteral("title_highlight"), text, article->title);
            insertMarked(object, QStringLiteral("author_highlight"), text, article->author);
            insertMarked(object, QStringLiteral("feed_title_highlight"), text, feed.title);
            hits.push_back(Hit { object, article->publishedAt, search.relevance(*article) });
        }

        // Highlights and bookmarks belong to no channel: a narrowed search leaves them out.
        const bool narrowed = channelID || feedID;
        if (withHighlights && !narrowed) {
            for (const auto& [id, highlight] : state.highlights) {
                if (!text.matchesAll({ highlight.quote, highlight.note }) || (after && highlight.createdAt < *after))
                    continue;
                // A bookmark found by its slug comes first; otherwise the item id is looked up as
                // an article. A highlight for which neither is found is skipped, as there is no
                // record to show it under.
                const StoredBookmark* bookmark = highlight.bookmarkSlug ? state.bookmark(*highlight.bookmarkSlug) : nullptr;
                const StoredArticle* article = bookmark ? nullptr : state.article(highlight.itemID);
                if (!bookmark && !article)
                    continue;
                QJsonObject object = bookmark ? json.bookmarkAsArticle(*bookmark) : json.article(*article);
                object.insert(QStringLiteral("highlight"), json.highlight(highlight));
                object.insert(QStringLiteral("snippet"), text.marked(highlight.quote));
                if (text.matches(highlight.note))
                    object.insert(QStringLiteral("note_snippet"), text.marked(highlight.note));
                if (bookmark)
                    object.insert(QStringLiteral("bookmark"), QJsonObject { { QStringLiteral("id"), bookmark->id }, { QStringLiteral("slug"), bookmark->slug } });
                // A match in the quote weighs ten times one in the note: two in the quote and
                // three in the note give 23.
                hits.push_back(Hit { object, highlight.createdAt, 10 * text.count(highlight.quote) + text.count(highlight.note) });
            }
        }
        if (withBookmarks && !narrowed) {
            for (const auto& [id, bookmark] : state.bookmarks) {
                if (!text.matchesAll({ bookmark.title, bookmark.plainText, bookmark.siteName }) || (after && bookmark.createdAt < *after))
                    continue;
                QJsonObject object = json.bookmarkAsArticle(bookmark);
                object.insert(QStringLiteral("bookmark"), QJsonObject { { QStringLiteral("id"), bookmark.id }, { QStringLiteral("slug"), bookmark.slug } });
                object.insert(QStringLiteral("snippet"), text.snippet(bookmark.plainText));
                // A bookmark whose read state was not set counts as unread.
                object.insert(QStringLiteral("is_read"), bookmark.isRead.value_or(false));
                insertMarked(object, QStringLiteral("title_highlight"), text, bookmark.title);
                // Weighted like the highlights, with the title in place of the quote: one match in
                // the title and four in the text give 14.
                hits.push_back(Hit { object, bookmark.createdAt, 10 * text.count(bookmark.title) + text.count(bookmark.plainText) });
            }
        }

        // Equal relevance falls back to the newer date. The sort is stable, so hits equal in both
        // stay in the order collected: articles, highlights, bookmarks. Pages cut from an
        // unchanged state therefore fit together.
        std::stable_sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) {
            if (sort == QLatin1String("relevance") && a.relevance != b.relevance)
                return a.relevance > b.relevance;
            return a.date > b.date;
        });
        QJsonArray items;
        // With 45 hits, page 3 starts at 40 and holds the last five; has_more is false because 60
        // is not below 45. A page past the end gives an empty list.
        const qint64 first = (page - 1) * searchPageSize;
        for (qint64 i = first; i < qint64(hits.size()) && i < first + searchPageSize; ++i)
            items.append(hits[size_t(i)].json);
        return Envelope::success(QJsonObject {
            { QStringLiteral("items"), items },
            { QStringLiteral("page"), page },
            { QStringLiteral("has_more"), first + searchPageSize < qint64(hits.size()) },
        });
    });
}
