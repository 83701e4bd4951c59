// Paging of the shown list, stepping to the next or previous article, read state and
// impressions.

#include "State/AppState.h"

#include "Networking/APIClient.h"
#include "Networking/PostsAPI.h"
#include "State/ArticleNavigationState.h"
#include "Support/DetachedTask.h"
#include "Support/NotificationNames.h"
#include "Support/RecordIDs.h"
#include "Support/TaskOutcome.h"

#include <QPointer>

QCoro::Task<void> AppState::loadMoreItems()
{
    if (!m_loadedSelection || *m_loadedSelection != m_selection || !m_hasMore || m_isLoadingMore || m_isLoadingItems
        || m_isRefreshingFeeds || !m_nextCursor)
        co_return;
    QPointer<AppState> self(this);
    const quint64 generation = m_loadGeneration;
    const QString cursor = *m_nextCursor;
    const SidebarSelection selection = m_selection;
    const bool frontPage = isFrontPage(selection);
    m_isLoadingMore = true;
    m_loadMoreError = std::nullopt;
    post(NotificationName::loadingChanged);

    std::optional<FeedItemsPage> page = co_await valueOrNone(m_postsAPI.posts(selection, cursor));
    // A reset or replaced list has cleared the flag already; its pages must not land here.
    if (!self || m_loadGeneration != generation)
        co_return;
    if (page) {
        std::vector<FeedItem> added = m_items.appendUnlisted(page->items);
        const bool addedNothing = added.empty();
        if (frontPage && !addedNothing)
            m_frontPageContinuations.push_back(std::move(added));
        addReadIDs(page->readItemIDs);
        takeCursor(*page);
        // A page that brings nothing new, or hands back the cursor it was asked with, would be
        // asked for again and again: the list ends there.
        if (addedNothing || m_nextCursor == cursor)
            m_hasMore = false;
        post(NotificationName::itemsChanged);
    } else {
        // One failed page ends no list: "Try again" sends the same cursor.
        m_loadMoreError = QStringLiteral("Couldn’t load more posts.");
    }
    m_isLoadingMore = false;
    post(NotificationName::loadingChanged);
}

void AppState::selectAdjacentItem(int offset)
{
    if (isCollection(m_selection))
        return;
    if (m_articleNavigation->isActive() && m_selectedItemID) {
        detach(selectNavigationNeighbour(*m_selectedItemID, offset));
        return;
    }
    if (m_items.empty())
        return;
    const std::optional<size_t> index = m_selectedItemID ? recordIndex(m_items.items(), *m_selectedItemID) : std::nullopt;
    if (!index) {
        setSelectedItemID(m_items.items().front().id);
        return;
    }
    const qint64 target = qint64(*index) + offset;
    if (target < 0)
        return;
    if (target < qint64(m_items.items().size())) {
        setSelectedItemID(m_items.items()[size_t(target)].id);
        return;
    }
    // Past the end: the next press moves on once the page is there.
    startLater([this] { return loadMoreItems(); });
}

QCoro::Task<void> AppState::selectNavigationNeighbour(qint64 from, int offset)
{
    QPointer<AppState> self(this);
    const std::optional<FeedItem> item = co_await m_articleNavigation->adjacent(from, offset);
    if (!self || !item || m_selectedItemID != from || !m_articleNavigation->isActive())
        co_return;
    setSelectedItemID(item->id);
}

void AppState::markAllRead()
{
    for (const FeedItem& item : m_items.items()) {
        if (m_readItemIDs.contains(item.id))
            continue;
        m_readItemIDs.insert(item.id);
        track(QStringLiteral("detail_view"), item.id);
    }
    saveStartupCache();
    post(NotificationName::readStateChanged);
}

void AppState::trackImpression(qint64 itemID)
{
    track(QStringLiteral("impression"), itemID);
}

void AppState::track(const QString& event, qint64 itemID)
{
    m_api.track(event, itemID, selectionChannelID(), std::nullopt, std::nullopt);
}
