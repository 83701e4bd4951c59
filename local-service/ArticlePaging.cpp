/*
 * Finds where a page starts in a newest-first list, from the top, an anchor article or a cursor,
 * and lets slice() cut it out. An anchor takes precedence over a cursor. The list must be in the
 * order ArticleCursor compares by, because the searches stop at the first article past the
 * cursor's place.
 */
#include "ArticlePaging.h"

#include "ArticleCursor.h"
#include "RequestError.h"
#include "StoredArticle.h"

#include <algorithm>

namespace {
ArticlePage slice(const std::vector<const StoredArticle*>& list, qsizetype start, qsizetype limit)
{
    const qsizetype end = std::min(qsizetype(list.size()), start + limit);
    ArticlePage page;
    page.items.assign(list.begin() + start, list.begin() + end);
    // With a limit of 20, start 40 gives page 3, and so does start 45. The limit must not be zero.
    page.page = start / limit + 1;
    page.limit = limit;
    page.hasMore = end < qsizetype(list.size());
    page.hasNewer = start > 0;
    if (page.hasMore && !page.items.empty())
        page.nextCursor = ArticleCursor::of(*page.items.back());
    return page;
}
} // namespace

ArticlePage ArticlePaging::page(const std::vector<const StoredArticle*>& list, qint64 limit,
    const std::optional<QString>& cursorText, const std::optional<QString>& direction,
    const std::optional<qint64>& aroundID)
{
    const bool newer = direction == QStringLiteral("newer");
    if (direction && !newer && *direction != QLatin1String("older"))
        throw RequestError::badRequest(QStringLiteral("\"direction\" must be newer or older."));

    if (aroundID) {
        const auto anchor = std::find_if(list.begin(), list.end(), [&](const StoredArticle* article) { return article->id == *aroundID; });
        if (anchor == list.end())
            throw RequestError::notFound(QStringLiteral("The article is not in this list."));
        const qsizetype index = anchor - list.begin();
        // With a limit of 30, an anchor at index 50 starts the page at 40, and one at index 4
        // starts it at 0.
        return slice(list, index - std::min(index, qsizetype(limit / 3)), limit);
    }
    if (!cursorText)
        return slice(list, 0, limit);

    const auto cursor = ArticleCursor::parse(*cursorText);
    if (!cursor)
        throw RequestError(400, QStringLiteral("The cursor is not valid."), QStringLiteral("invalid_cursor"));
    // The first article older than the cursor's place.
    const qsizetype older = std::find_if(list.begin(), list.end(),
                                [&](const StoredArticle* article) { return cursor->isOlder(*article); })
        - list.begin();
    if (!newer)
        return slice(list, older, limit);

    // The articles just newer than the cursor's place, newest first; more newer ones may follow.
    const qsizetype newerCount = std::find_if(list.begin(), list.end(),
                                     [&](const StoredArticle* article) { return !cursor->isNewer(*article); })
        - list.begin();
    // With 25 newer articles and a limit of 10, the page starts at 15 and holds 15 to 24.
    const qsizetype start = std::max<qsizetype>(0, newerCount - limit);
    ArticlePage page = slice(list, start, limit);
    // Near the top the slice reaches past the newer articles: with 4 of them and a limit of 10,
    // only the first 4 stay.
    page.items.resize(size_t(newerCount - start));
    // Here "more" means further in the direction of travel, so the next cursor comes from the
    // page's newest article, not its oldest.
    page.hasMore = start > 0;
    page.hasNewer = start > 0;
    page.nextCursor = page.hasMore && !page.items.empty() ? std::optional<QString>(ArticleCursor::of(*page.items.front())) : std::nullopt;
    return page;
}
