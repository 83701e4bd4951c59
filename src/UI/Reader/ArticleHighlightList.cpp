/*
 * Collects the pages into one list by passing each answer's nextCursor as the `before` of the next
 * request.
 */
#include "UI/Reader/ArticleHighlightList.h"

#include "Networking/APIClient.h"

QCoro::Task<std::optional<std::vector<Highlight>>> ArticleHighlightList::fetch(
    APIClient& api, qint64 itemID, std::optional<QString> bookmarkSlug, std::function<bool()> isCurrent)
{
    std::vector<Highlight> highlights;
    std::optional<qint64> before;
    for (int page = 0; page < pageCap; ++page) {
        const HighlightsPage answer = co_await api.highlights(itemID, bookmarkSlug, std::nullopt, before, std::nullopt);
        // Asked after the wait, as the reader may have moved on; the pages gathered so far are
        // dropped.
        if (!isCurrent())
            co_return std::nullopt;
        highlights.insert(highlights.end(), answer.items.begin(), answer.items.end());
        // After a request before 50, a nextCursor of 50 or 60 ends the loop, with that page's
        // items kept.
        const bool movesBack = !before || answer.nextCursor < *before;
        if (answer.items.empty() || answer.nextCursor <= 0 || !movesBack)
            break;
        before = answer.nextCursor;
    }
    co_return highlights;
}
