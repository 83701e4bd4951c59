#pragma once

#include "TextMatch.h"

#include <QDateTime>
#include <optional>
#include <vector>

class DemoState;
struct StoredArticle;

// Finds the articles that a query matches (every word in the title, the text, the author or the
// feed's title) within a scope: "all" (every feed of a channel the person may read) or
// "library" (the person's own channels and subscriptions), narrowed to a channel or a feed.
class ArticleSearch {
public:
    ArticleSearch(const DemoState& state, const QString& query, const QString& scope,
        std::optional<qint64> channelID, std::optional<qint64> feedID);

    // The channel or feed the search is narrowed to no longer exists or may not be read.
    bool isUnavailable() const { return m_unavailable; }
    const TextMatch& text() const { return m_text; }
    // Newest first; only articles published at or after `after` when it is given.
    std::vector<const StoredArticle*> matches(const std::optional<QDateTime>& after = std::nullopt) const;
    // Higher for matches in the title, then the author and feed, then the text.
    int relevance(const StoredArticle& article) const;

private:
    const DemoState& m_state;
    TextMatch m_text;
    std::vector<qint64> m_feedIDs;
    bool m_unavailable = false;
};
