// New-post checks, applying new posts, feed refresh, the snapshot writer and the viewed mark
// of saved searches.

#include "State/AppState.h"

#include "Networking/PostsAPI.h"
#include "Networking/SavedSearchAPI.h"
#include "Support/DetachedTask.h"
#include "Support/NotificationNames.h"
#include "Support/RecordIDs.h"
#include "Support/TaskOutcome.h"

#include <QPointer>

namespace {

// Checks on the front page are spaced widely: it changes slowly and sends no refresh request.
constexpr qint64 frontPageCheckSpacingMs = 600 * 1000;
constexpr qint64 listCheckSpacingMs = 30 * 1000;

} // namespace

QCoro::Task<void> AppState::checkForNewPosts(QDateTime now, CancellationToken cancellation)
{
    if (cancellation.isCancelled() || !m_loadedSelection || *m_loadedSelection != m_selection
        || isCollection(m_selection) || m_selectedItemID || m_isLoadingItems || m_isRefreshingFeeds
        || m_checkingGeneration)
        co_return;
    const bool frontPage = isFrontPage(m_selection);
    const qint64 spacingMs = frontPage ? frontPageCheckSpacingMs : listCheckSpacingMs;
    if (m_lastPostCheck && m_lastPostCheck->msecsTo(now) < spacingMs)
        co_return;

    QPointer<AppState> self(this);
    const quint64 generation = m_loadGeneration;
    m_checkingGeneration = generation;
    co_await lookForNewPosts(std::move(now), std::move(cancellation), generation);
    // However the look ended, this check is over.
    if (self && m_checkingGeneration == generation)
        m_checkingGeneration = std::nullopt;
}

QCoro::Task<void> AppState::lookForNewPosts(QDateTime now, CancellationToken cancellation, quint64 generation)
{
    QPointer<AppState> self(this);
    const SidebarSelection selection = m_selection;
    const bool frontPage = isFrontPage(selection);

    if (!frontPage) {
        // The service fetches the feeds meanwhile; the pause gives it time before the list is read.
        // The request ends with the check (the window also ends its checks at sign-out).
        if (!selection.as<SidebarSelection::SavedSearch>())
            detach(m_postsAPI.refreshFeeds(selectionChannelID(), cancellation));
        const std::optional<std::exception_ptr> pauseFailed = co_await failureOf(m_refreshDelay(cancellation));
        if (pauseFailed || !self || cancellation.isCancelled() || m_loadGeneration != generation)
            co_return;
    }

    // A failed request leaves the check time alone, so the next trigger is not held back.
    const bool reportsFailure = std::exchange(m_reportsCheckFailure, false) && frontPage;
    std::optional<FeedItemsPage> fresh;
    std::optional<QString> failure;
    try {
        fresh = co_await m_postsAPI.posts(selection, std::nullopt);
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    if (!self || cancellation.isCancelled() || m_loadGeneration != generation || m_selection != selection)
        co_return;
    if (!fresh) {
        // The page on screen stays; the person who asked for a refresh learns it failed.
        if (reportsFailure && failure) {
            m_itemsError = failure;
            post(NotificationName::itemsChanged);
        }
        co_return;
    }
    const FeedItemsPage& page = *fresh;
    m_lastPostCheck = now;
    if (frontPage && m_itemsError && !m_items.empty()) {
        m_itemsError = std::nullopt;
        post(NotificationName::itemsChanged);
    }

    if (frontPage) {
        const bool unchanged = m_cachedFrontPageItems && recordIDs(page.items) == recordIDs(*m_cachedFrontPageItems);
        if (unchanged)
            m_pendingPosts = std::nullopt;
        else
            m_pendingPosts = PendingPosts(page);
        post(NotificationName::newPostsChanged);
        if (unchanged && !m_frontPageValidated) {
            // The page shown from the cache carries no cursor; this makes it pageable.
            m_frontPageValidated = true;
            m_frontPageTopChannels = page.topChannels;
            takeCursor(page);
            saveStartupCache();
            post(NotificationName::itemsChanged);
        }
        co_return;
    }

    const QSet<qint64>& listed = m_items.ids();
    std::vector<FeedItem> run;
    for (const FeedItem& item : page.items) {
        if (listed.contains(item.id))
            break;
        run.push_back(item);
    }
    if (run.empty())
        co_return;
    if (run.size() == page.items.size()) {
        m_pendingPosts = PendingPosts(page);
    } else {
        Prepend prepend;
        QSet<qint64> taken = listed;
        std::vector<FeedItem> candidates = run;
        QSet<qint64> readIDs(page.readItemIDs.begin(), page.readItemIDs.end());
        if (m_pendingPosts) {
            if (const auto* earlier = std::get_if<Prepend>(&*m_pendingPosts)) {
                candidates.insert(candidates.end(), earlier->items.begin(), earlier->items.end());
                readIDs.unite(earlier->readItemIDs);
            }
        }
        for (const FeedItem& item : candidates) {
            if (taken.contains(item.id))
                continue;
            taken.insert(item.id);
            prepend.items.push_back(item);
        }
        prepend.readItemIDs = std::move(readIDs);
        m_pendingPosts = PendingPosts(std::move(prepend));
    }
    post(NotificationName::newPostsChanged);
}

void AppState::loadNewPosts()
{
    if (!m_pendingPosts || m_selectedItemID || !m_loadedSelection || *m_loadedSelection != m_selection)
        return;
    ++m_loadGeneration;
    m_itemsSessionID = QUuid::createUuid();
    m_loadMoreError = std::nullopt;
    m_frontPageContinuations.clear();
    m_checkingGeneration = std::nullopt;
    m_isLoadingMore = false;
    m_isRefreshingFeeds = false;

    if (const auto* prepend = std::get_if<Prepend>(&*m_pendingPosts)) {
        m_items.prependUnlisted(prepend->items);
        m_readItemIDs.unite(prepend->readItemIDs);
    } else {
        const FeedItemsPage& page = std::get<FeedItemsPage>(*m_pendingPosts);
        m_items.assign(page.items);
        if (isFrontPage(m_selection)) {
            m_cachedFrontPageItems = page.items;
            m_frontPageTopChannels = page.topChannels;
            m_frontPageValidated = true;
        }
        addReadIDs(page.readItemIDs);
        takeCursor(page);
    }

    m_pendingPosts = std::nullopt;
    post(NotificationName::newPostsChanged);
    m_itemsError = std::nullopt;
    m_lastPostCheck = QDateTime::currentDateTimeUtc();
    saveStartupCache();
    post(NotificationName::loadingChanged);
    post(NotificationName::itemsChanged);
    post(NotificationName::newPostsLoaded);
}

QCoro::Task<void> AppState::refreshFeeds()
{
    if (m_isRefreshingFeeds)
        co_return;
    const bool frontPageShown = isFrontPage(m_selection) && m_loadedSelection == SidebarSelection::frontPage()
        && !m_items.empty();
    std::optional<PendingPosts> kept = m_pendingPosts;
    invalidatePostChecks();
    if (frontPageShown) {
        // The shown front page stays; what the refresh brings arrives as new posts.
        m_reportsCheckFailure = true;
        m_loadedSelection = SidebarSelection::frontPage();
        m_pendingPosts = std::move(kept);
        post(NotificationName::newPostsChanged);
    }
    // The channel's feed list may have failed to load, in an outage: it is asked for again.
    if (const std::optional<qint64> channelID = selectionChannelID())
        ensureFeedsLoaded(*channelID);
    QPointer<AppState> self(this);
    const quint64 generation = m_loadGeneration;
    m_isRefreshingFeeds = true;
    post(NotificationName::loadingChanged);
    // Whatever the service answers, the list is reloaded.
    if (!m_selection.as<SidebarSelection::SavedSearch>())
        co_await valueOrNone(m_postsAPI.refreshFeeds(selectionChannelID(), CancellationToken()));
    // A change of selection or applied new posts took over and cleared the flag.
    if (!self || m_loadGeneration != generation)
        co_return;
    m_isRefreshingFeeds = false;
    post(NotificationName::loadingChanged);
    co_await loadItems();
    if (self)
        m_reportsCheckFailure = false;
}

void AppState::saveStartupCache()
{
    if (!m_startupCache || !m_cacheScope)
        return;
    const std::optional<StartupCache::Scope> scope = m_cacheScope();
    if (!scope)
        return;
    StartupCache::Snapshot snapshot;
    snapshot.scope = *scope;
    snapshot.channels = m_channels;
    snapshot.allFeeds = m_allFeeds;
    snapshot.feedsByChannel = m_feedsByChannel;
    snapshot.frontPageItems = m_cachedFrontPageItems;
    // Of the read ids only those of the cached front page are worth keeping.
    if (m_cachedFrontPageItems)
        snapshot.readItemIDs = recordIDSet(*m_cachedFrontPageItems).intersect(m_readItemIDs);
    snapshot.frontPageTopChannels = m_frontPageTopChannels;
    m_startupCache->save(std::move(snapshot));
}

void AppState::markSavedSearchViewed(qint64 id)
{
    SavedSearch* search = listedSavedSearch(id);
    if (search && search->newCount >= 1) {
        search->newCount = 0;
        search->hasMoreNew = false;
        post(NotificationName::savedSearchesChanged);
    }
    detach(m_savedSearchAPI.markSavedSearchViewed(id));
}
