/*
 * The constructor settles which feeds to search, and matches() and relevance() then test and score
 * their articles against the query. A feed takes precedence over a channel, and a channel over the
 * scope. The state is held by reference and must outlive the search.
 */
#include "ArticleSearch.h"

#include "DemoState.h"

#include <algorithm>

ArticleSearch::ArticleSearch(const DemoState& state, const QString& query, const QString& scope,
    std::optional<qint64> channelID, std::optional<qint64> feedID)
    : m_state(state)
    , m_text(query)
{
    if (feedID) {
        // An unavailable feed or channel leaves the feed list empty; it does not widen the search
        // to the scope.
        m_unavailable = !state.feed(*feedID);
        if (!m_unavailable)
            m_feedIDs = { *feedID };
        return;
    }
    if (channelID) {
        m_unavailable = !state.canRead(*channelID);
        if (!m_unavailable)
            m_feedIDs = state.channels.at(*channelID).feedIDs;
        return;
    }
    if (scope == QLatin1String("library")) {
        m_feedIDs = state.userFeedIDs();
        return;
    }
    for (const auto& [id, channel] : state.channels) {
        if (!state.canRead(id))
            continue;
        for (const qint64 feed : channel.feedIDs) {
            // Channels may share a feed, which must be listed once.
            if (std::find(m_feedIDs.begin(), m_feedIDs.end(), feed) == m_feedIDs.end())
                m_feedIDs.push_back(feed);
        }
    }
}

std::vector<const StoredArticle*> ArticleSearch::matches(const std::optional<QDateTime>& after) const
{
    std::vector<const StoredArticle*> found = m_state.articlesOf(m_feedIDs);
    std::erase_if(found, [&](const StoredArticle* article) {
        const StoredFeed& feed = m_state.feeds.at(article->feedID);
        const bool tooOld = after && article->publishedAt < *after;
        return tooOld || !m_text.matchesAll({ article->title, article->plainText, article->author, feed.title });
    });
    return found;
}

int ArticleSearch::relevance(const StoredArticle& article) const
{
    const StoredFeed& feed = m_state.feeds.at(article.feedID);
    // One hit in the title, one in the author and two in the text score 10 + 3 + 2 = 15.
    return 10 * m_text.count(article.title) + 3 * (m_text.count(article.author) + m_text.count(feed.title))
        + m_text.count(article.plainText);
}
