/*
 * Moves the client between article lists, single articles and the signed-out state. A new
 * selection voids the work of the old one, closes the article and queues loadItems(), which either
 * shows the kept front page or fetches a first page, then announces the change by name so that
 * listeners read the fields back. Code that waits for the service copies a counter first and
 * compares it afterwards; selecting, closing an article and reset() raise those counters, so a
 * late answer is dropped. At startup the snapshot is restored before the loaders run, because its
 * presence decides whether posts are fetched or merely checked.
 */
#include "State/AppState.h"

#include "Auth/AuthStore.h"
#include "Networking/APIClient.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaults.h"
#include "State/ArticleNavigationState.h"
#include "Support/AppConfig.h"
#include "Support/DetachedTask.h"
#include "Support/ErrorDescription.h"
#include "Support/NotificationNames.h"
#include "Support/RecordIDs.h"
#include "Support/TaskOutcome.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>

// Members are initialised in the order the header declares them, not the order written here. m_api
// must stay declared before m_articleNavigation, whose fetch function is built from it.
AppState::AppState(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , m_api(collaborators.api ? *collaborators.api : APIClient::shared())
    , m_navigationAPI(collaborators.navigationAPI ? *collaborators.navigationAPI : APIClient::shared())
    , m_postsAPI(collaborators.postsAPI ? *collaborators.postsAPI : APIClient::shared())
    , m_savedSearchAPI(collaborators.savedSearchAPI ? *collaborators.savedSearchAPI : APIClient::shared())
    , m_refreshDelay(collaborators.refreshDelay ? std::move(collaborators.refreshDelay)
                                                : [](CancellationToken cancellation) {
                                                      return cancellation.sleep(std::chrono::seconds(2));
                                                  })
    , m_startupCache(std::move(collaborators.startupCache))
    , m_cacheScope(std::move(collaborators.cacheScope))
    , m_hasSession(collaborators.hasSession ? std::move(collaborators.hasSession)
                                            : [] { return AuthStore::shared().isSignedIn(); })
    , m_articleNavigation(new ArticleNavigationState(ArticleNavigationState::serviceFetch(m_api), this))
    , m_lastNavigationSync(distantPast())
{
}

AppState::~AppState() = default;

AppState& AppState::shared()
{
    // Built on the first call and never deleted, so the object stays usable until the process ends
    // and its destructor does not run at exit.
    static AppState* state = [] {
        Collaborators collaborators;
        collaborators.startupCache = std::make_unique<StartupCache>();
        // Evaluated on every use instead of once, so the scope follows the account that is signed
        // in at that moment.
        collaborators.cacheScope = []() -> std::optional<StartupCache::Scope> {
            const std::optional<QString> userID = AuthStore::shared().userID();
            if (!userID)
                return std::nullopt;
            return StartupCache::Scope { AppConfig::apiBaseURL(), AppConfig::issuerURL(), *userID };
        };
        return new AppState(std::move(collaborators));
    }();
    return *state;
}

// Selection and the open article

void AppState::setSelection(const SidebarSelection& selection)
{
    // Choosing the current list again does nothing: no reload, no announcement, and an open
    // article stays open. Callers that need the article closed must do it themselves.
    if (selection == m_selection)
        return;
    const SidebarSelection previous = m_selection;
    m_selection = selection;
    // Raises the load counter now, although the new load only starts on a later turn of the event
    // loop. An answer for the old list that arrives in between is therefore already void.
    invalidatePostChecks();
    if (isHomeList(selection))
        m_homeSelection = selection;
    if (const auto* search = selection.as<SidebarSelection::SavedSearch>()) {
        const auto* previousSearch = previous.as<SidebarSelection::SavedSearch>();
        // Narrowing the same saved search to another feed keeps its feed list.
        if (!previousSearch || previousSearch->id != search->id) {
            const qint64 id = search->id;
            startLater([this, id] { return loadSavedSearchFeeds(id); });
        }
    }
    // With an article open this announces the selection change itself, so listeners can hear
    // selectionChanged twice. The post below is still needed for the case where no article was
    // open.
    closeArticle();
    post(NotificationName::selectionChanged);
    startLater([this] { return loadItems(); });
}

void AppState::setSelectedItemID(std::optional<qint64> id)
{
    // Selecting the open article again neither announces anything nor records another reading.
    if (id == m_selectedItemID)
        return;
    m_selectedItemID = id;
    // A highlight survives only when it belongs to the article being selected. This lets
    // openHighlight() set it before the selection, while moving on to another article drops it.
    if (m_focusedHighlight && (!id || m_focusedHighlight->itemID != *id))
        m_focusedHighlight = std::nullopt;
    post(NotificationName::selectionChanged);
    if (id)
        markRead(*id);
}

std::optional<FeedItem> AppState::selectedItem() const
{
    // The list comes first, then the navigation list, then the copy kept by showArticle(). An id
    // found in none of them gives no article even though it is still selected.
    if (!m_selectedItemID)
        return std::nullopt;
    const qint64 id = *m_selectedItemID;
    if (const auto index = recordIndex(m_items.items(), id))
        return m_items.items()[*index];
    const std::vector<FeedItem>& navigation = m_articleNavigation->items();
    if (const auto index = recordIndex(navigation, id))
        return navigation[*index];
    if (m_externalItem && m_externalItem->id == id)
        return m_externalItem;
    return std::nullopt;
}

void AppState::closeArticle()
{
    m_articleNavigation->end();
    // Voids an article fetch that is still running, so it can't reopen the reader after the person
    // has closed it.
    ++m_articleGeneration;
    m_externalItem = std::nullopt;
    m_focusedHighlight = std::nullopt;
    // Comes last because it announces the change: by then the copy, the highlight and the
    // navigation list no longer describe the closed article.
    setSelectedItemID(std::nullopt);
}

void AppState::invalidatePostChecks()
{
    // Loads and checks that captured the earlier value now count as outdated. A caller that starts
    // its own load must read the counter after this call, or it would reject its own answer.
    ++m_loadGeneration;
    m_isLoadingMore = false;
    m_isRefreshingFeeds = false;
    // Marks the list as not loaded even though its items may still be on screen. Whoever fills the
    // list next has to set this again.
    m_loadedSelection = std::nullopt;
    m_lastPostCheck = std::nullopt;
    m_checkingGeneration = std::nullopt;
    m_pendingPosts = std::nullopt;
    post(NotificationName::newPostsChanged);
}

void AppState::markRead(qint64 id)
{
    // Must be read before the insert below, which would make every article look already read.
    const bool isNew = !m_readItemIDs.contains(id);
    m_readItemIDs.insert(id);
    // Reading is recorded on the service only through this event, so it goes on every opening.
    track(QStringLiteral("detail_view"), id);
    // A repeated opening is tracked again but changes no local state, so there is nothing to save
    // or announce.
    if (!isNew)
        return;
    saveStartupCache();
    NotificationCenter::shared().post(NotificationName::readStateChanged, QVariant::fromValue(id));
}

// Loading

QCoro::Task<void> AppState::loadItems()
{
    // The coroutine can outlive this object. After each wait the guarded pointer is tested before
    // any member is read.
    QPointer<AppState> self(this);
    if (isFrontPage(m_selection) && m_cachedFrontPageItems && !m_cachedFrontPageItems->empty()) {
        // Refills the list only when something else was shown. If the front page is already
        // loaded, its items, paging and session id stay as they are and just the check below runs.
        if (m_loadedSelection != SidebarSelection::frontPage()) {
            invalidatePostChecks();
            m_items.assign(*m_cachedFrontPageItems);
            m_itemsSessionID = QUuid::createUuid();
            m_frontPageContinuations.clear();
            m_frontPageValidated = false;
            m_nextCursor = std::nullopt;
            // The kept items come without a cursor, so paging can't go on from them yet.
            m_hasMore = false;
            m_isLoadingItems = false;
            m_itemsError = std::nullopt;
            m_loadMoreError = std::nullopt;
            m_loadedSelection = SidebarSelection::frontPage();
            post(NotificationName::loadingChanged);
            post(NotificationName::itemsChanged);
        }
        // The cached page stays on screen; a fresh first page only confirms it or offers the
        // difference as new posts.
        m_lastPostCheck = std::nullopt;
        co_await checkForNewPosts(QDateTime::currentDateTimeUtc());
        co_return;
    }

    invalidatePostChecks();
    // Taken after the invalidation. If the counter goes from 4 to 5 here, this load owns 5;
    // selecting another list makes it 6, and this answer is dropped when it returns.
    const quint64 generation = m_loadGeneration;
    m_isLoadingItems = true;
    m_isLoadingMore = false;
    m_itemsError = std::nullopt;
    m_items.clear();
    m_itemsSessionID = QUuid::createUuid();
    m_loadMoreError = std::nullopt;
    m_frontPageContinuations.clear();
    if (isFrontPage(m_selection))
        m_frontPageTopChannels.clear();
    m_frontPageValidated = false;
    m_nextCursor = std::nullopt;
    m_hasMore = false;
    post(NotificationName::loadingChanged);
    post(NotificationName::itemsChanged);
    if (isCollection(m_selection)) {
        // The collection screens load their own data.
        m_isLoadingItems = false;
        post(NotificationName::loadingChanged);
        co_return;
    }

    // A copy in the coroutine's own frame, which stays unchanged and alive during the wait even
    // when m_selection moves on.
    const SidebarSelection selection = m_selection;
    std::optional<FeedItemsPage> page;
    std::optional<QString> failure;
    try {
        page = co_await m_postsAPI.posts(selection, std::nullopt);
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    // An outdated failure is dropped just like an outdated page. The loading flag is left alone,
    // since it now belongs to whatever raised the counter, such as a newer load or reset().
    if (!self || m_loadGeneration != generation)
        co_return;
    if (page) {
        // Still the selection that was requested: setSelection() and reset() both raise the
        // counter when they change it, and that case has returned above.
        m_loadedSelection = m_selection;
        m_lastPostCheck = QDateTime::currentDateTimeUtc();
        m_items.assign(page->items);
        if (isFrontPage(m_selection)) {
            m_cachedFrontPageItems = page->items;
            m_frontPageTopChannels = page->topChannels;
            m_frontPageValidated = true;
        } else {
            m_recentFirstPages.remember(m_selection, page->items);
        }
        addReadIDs(page->readItemIDs);
        takeCursor(*page);
        // Saved after the kept front page and the read ids have been updated, so the snapshot can
        // include both.
        saveStartupCache();
        if (const auto* search = m_selection.as<SidebarSelection::SavedSearch>())
            markSavedSearchViewed(search->id);
    } else {
        m_itemsError = failure;
        // Out of reach, the list keeps what it held when it last loaded, under the error; it
        // stays unloaded, so nothing pages on from it and "Try again" loads it afresh.
        if (const std::vector<FeedItem>* recent = m_recentFirstPages.find(m_selection))
            m_items.assign(*recent);
    }
    m_isLoadingItems = false;
    post(NotificationName::loadingChanged);
    post(NotificationName::itemsChanged);
}

QCoro::Task<void> AppState::loadSavedSearchFeeds(qint64 id)
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    std::optional<std::vector<SavedSearchFeed>> feeds = co_await valueOrNone(m_savedSearchAPI.savedSearchFeeds(id));
    // The search may have been deleted during the wait. Without the last test its feed list would
    // be stored again under an id that is no longer listed.
    if (!feeds || !self || m_navigationEpoch != epoch || !listedSavedSearch(id))
        co_return;
    m_savedSearchFeeds[id] = std::move(*feeds);
    post(NotificationName::savedSearchesChanged);
}

void AppState::restoreStartupCache()
{
    // Restores at most once per sign-in, and only for the front page, because the snapshot holds
    // no other article list.
    if (m_didRestoreStartupCache || !isFrontPage(m_selection) || !m_startupCache || !m_cacheScope)
        return;
    const std::optional<StartupCache::Scope> scope = m_cacheScope();
    if (!scope)
        return;
    std::optional<StartupCache::Snapshot> snapshot = m_startupCache->load(*scope);
    if (!snapshot)
        return;
    // Set only after a snapshot was found. A call made without a scope or a snapshot leaves it
    // unset, so a later call can try again.
    m_didRestoreStartupCache = true;
    m_channels = std::move(snapshot->channels);
    m_allFeeds = std::move(snapshot->allFeeds);
    m_feedsByChannel = std::move(snapshot->feedsByChannel);
    // A front page already in memory is newer than the one on disk.
    if (!m_cachedFrontPageItems && snapshot->frontPageItems) {
        m_items.assign(*snapshot->frontPageItems);
        m_cachedFrontPageItems = std::move(snapshot->frontPageItems);
        m_frontPageTopChannels = snapshot->frontPageTopChannels.value_or(std::vector<FrontTopChannel>());
        m_readItemIDs.unite(snapshot->readItemIDs);
        m_loadedSelection = SidebarSelection::frontPage();
    }
    post(NotificationName::channelsChanged);
    post(NotificationName::itemsChanged);
}

QCoro::Task<void> AppState::loadEverything()
{
    restoreStartupCache();
    // All four run at once; each applies its own answer when it arrives.
    QCoro::Task<void> channels = loadChannels();
    QCoro::Task<void> profile = loadProfile();
    QCoro::Task<void> posts = loadStartupPosts();
    QCoro::Task<void> savedSearches = loadSavedSearches();
    // The tasks have been running since they were created, so awaiting them in turn only collects
    // them. The total wait is about that of the slowest, not the sum of the four.
    co_await std::move(channels);
    co_await std::move(profile);
    co_await std::move(posts);
    co_await std::move(savedSearches);
}

QCoro::Task<void> AppState::loadChannels()
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    // Guards against a reorder made during the wait: the answer was asked for earlier and would
    // put the old order back.
    const quint64 revision = m_channelOrderRevision;
    std::vector<Channel> channels;
    std::optional<QString> failure;
    try {
        channels = co_await m_navigationAPI.channels();
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    if (!self)
        co_return;
    if (failure) {
        // With articles listed a failed channel load stays silent.
        if (m_navigationEpoch == epoch && m_items.empty()) {
            m_itemsError = failure;
            post(NotificationName::itemsChanged);
        }
        co_return;
    }
    // An order still being saved rejects the answer as well. The sync time is not advanced then,
    // so the dropped answer does not count as a sync.
    if (m_navigationEpoch != epoch || m_channelOrderRevision != revision || m_isSavingChannelOrder)
        co_return;
    m_lastNavigationSync = QDateTime::currentDateTimeUtc();
    m_channels = std::move(channels);
    forgetMissingChannels();
    saveStartupCache();
    post(NotificationName::channelsChanged);
    // Runs after the new channels are stored and announced, so the sidebar can show them before
    // their feeds arrive.
    co_await loadFeeds(std::nullopt);
}

QCoro::Task<void> AppState::loadProfile()
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    std::optional<UserProfile> profile = co_await valueOrNone(m_api.profile());
    // A failed request keeps the profile that was there before. A changed epoch means a sign-out
    // happened meanwhile, and the answer belongs to the previous account.
    if (!profile || !self || m_navigationEpoch != epoch)
        co_return;
    m_profile = std::move(profile);
    NotificationCenter::shared().post(NotificationName::profileChanged, this);
}

// The check needs a list that is both loaded and not empty. A restored snapshot whose front page
// holds no items therefore still gets a full load.
QCoro::Task<void> AppState::loadStartupPosts()
{
    // A restored front page is only checked for newer posts, not loaded again.
    if (m_loadedSelection && *m_loadedSelection == m_selection && !m_items.empty())
        co_await checkForNewPosts(QDateTime::currentDateTimeUtc());
    else
        co_await loadItems();
}

QCoro::Task<void> AppState::loadSavedSearches()
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    const quint64 revision = m_savedSearchRevision;
    std::optional<SavedSearchList> list = co_await valueOrNone(m_savedSearchAPI.savedSearches());
    // Any edit of the saved searches since the request, or an order still being saved, makes this
    // list older than the local one.
    if (!list || !self || m_navigationEpoch != epoch || m_savedSearchRevision != revision
        || m_isSavingSavedSearchOrder)
        co_return;
    setSavedSearches(std::move(list->searches));
}

// Opening

QCoro::Task<std::optional<FeedItem>> AppState::fetchArticleToOpen(qint64 id, CancellationToken cancellation)
{
    QPointer<AppState> self(this);
    // With two quick openings the first holds 7 and the second 8. Whichever answer arrives first,
    // the first opening finds 8 and returns nothing.
    const quint64 generation = ++m_articleGeneration;
    FeedItem item = co_await m_api.feedItem(id);
    // Touches only the token, so it may run before the object is known to be alive. A cancelled
    // opening throws, whereas an overtaken one returns no article.
    cancellation.throwIfCancelled();
    // Only the last opening shows its article, and none after a sign-out.
    if (!self || m_articleGeneration != generation || !m_hasSession())
        co_return std::nullopt;
    co_return item;
}

void AppState::showArticle(const FeedItem& item, const std::optional<Highlight>& highlight)
{
    // Compares with the article that is still selected, so this must run before
    // setSelectedItemID(). Reopening the same article keeps its navigation list.
    if (m_selectedItemID != item.id)
        m_articleNavigation->end();
    // Kept even when the list holds the article too: selectedItem() prefers the list's copy and
    // falls back to this one once the list has been replaced.
    m_externalItem = item;
    m_focusedHighlight = highlight;
}

QCoro::Task<void> AppState::openArticle(qint64 id, CancellationToken cancellation)
{
    const std::optional<FeedItem> item = co_await fetchArticleToOpen(id, std::move(cancellation));
    // No article can also mean that this object is gone, so no member may be touched before this
    // test.
    if (!item)
        co_return;
    showArticle(*item, std::nullopt);
    setSelectedItemID(item->id);
}

void AppState::openArticle(const FeedItem& item)
{
    // Nothing is fetched here, but the counter still rises so that a slower opening by id can't
    // replace this article later.
    ++m_articleGeneration;
    showArticle(item, std::nullopt);
    setSelectedItemID(item.id);
}

QCoro::Task<void> AppState::openHighlight(Highlight highlight, CancellationToken cancellation)
{
    if (highlight.bookmarkSlug) {
        // The bookmarks screen opens the bookmark and scrolls to the highlight.
        setSelection(SidebarSelection::bookmarks());
        // Needed when the bookmarks were already selected, because setSelection() then returns
        // early. It must come before the highlight is set, since closing clears it.
        closeArticle();
        m_focusedHighlight = highlight;
        NotificationCenter::shared().post(NotificationName::highlightFocused, QVariant::fromValue(highlight));
        co_return;
    }
    const std::optional<FeedItem> item = co_await fetchArticleToOpen(highlight.itemID, std::move(cancellation));
    if (!item)
        co_return;
    showArticle(*item, highlight);
    // The highlight is shown in the view it was made in.
    const AppConfig::ReaderMode mode
        = highlight.sourceView == QLatin1String("web") ? AppConfig::ReaderMode::web : AppConfig::ReaderMode::reader;
    // Stored before the selection is announced, so a view that reacts to the announcement already
    // reads the right mode.
    AppConfig::defaults().setValue(QStringLiteral("readerMode"), AppConfig::rawValue(mode));
    // Does nothing when the article is already open. The separate highlight announcement below
    // still reaches the views in that case.
    setSelectedItemID(item->id);
    NotificationCenter::shared().post(NotificationName::highlightFocused, QVariant::fromValue(highlight));
}

void AppState::openBookmark(const Bookmark& bookmark)
{
    setSelection(SidebarSelection::bookmarks());
    // Closes the article even when the bookmarks were already selected, and before the bookmark is
    // announced.
    closeArticle();
    NotificationCenter::shared().post(NotificationName::bookmarkOpened, QVariant::fromValue(bookmark));
}

// Sign-out

void AppState::reset()
{
    m_lastNavigationSync = distantPast();
    // A sync still running for this account stops at its next step.
    m_isSyncingNavigation = false;
    if (m_startupCache)
        m_startupCache->clear();
    // Lets the next sign-in restore a snapshot of its own.
    m_didRestoreStartupCache = false;
    // The revisions guard single lists; the epoch voids channel, profile and saved search answers
    // together, whether or not anything was edited.
    ++m_navigationEpoch;
    ++m_channelOrderRevision;
    m_feedOrderRevisions.clear();
    m_isSavingChannelOrder = false;
    m_savingFeedOrders.clear();
    m_homeSelection = SidebarSelection::frontPage();
    // The next sign-in may be another account: it must not be asked for this account's
    // channel, feed or saved search. Nothing is loaded until then.
    const bool selectionChanged = m_selection != SidebarSelection::frontPage();
    // Assigned directly because setSelection() would queue a load, which must not happen while
    // signed out.
    m_selection = SidebarSelection::frontPage();
    invalidatePostChecks();
    m_isRefreshingFeeds = false;
    // Also raises the article counter, so an article still being fetched for this account is not
    // shown.
    closeArticle();
    m_isLoadingItems = false;
    m_isLoadingMore = false;
    m_hasMore = false;
    m_nextCursor = std::nullopt;
    m_channels.clear();
    m_savedSearches.clear();
    m_savedSearchFeeds.clear();
    ++m_savedSearchRevision;
    m_isSavingSavedSearchOrder = false;
    m_feedsByChannel.clear();
    m_fetchedFeedChannelIDs.clear();
    m_inFlightFeedChannelIDs.clear();
    m_allFeeds.clear();
    m_items.clear();
    m_readItemIDs.clear();
    m_cachedFrontPageItems = std::nullopt;
    m_recentFirstPages.clear();
    m_frontPageContinuations.clear();
    m_frontPageTopChannels.clear();
    m_frontPageValidated = false;
    m_loadMoreError = std::nullopt;
    m_itemsSessionID = QUuid::createUuid();
    m_profile = std::nullopt;
    NotificationCenter::shared().post(NotificationName::profileChanged, this);
    m_itemsError = std::nullopt;
    // These announcements come after all fields are cleared, so a listener that reads several of
    // them finds no leftovers of the account.
    if (selectionChanged)
        post(NotificationName::selectionChanged);
    post(NotificationName::channelsChanged);
    post(NotificationName::savedSearchesChanged);
    post(NotificationName::itemsChanged);
}

// Helpers shared by the operations

bool AppState::isFrontPage(const SidebarSelection& selection)
{
    return selection.as<SidebarSelection::FrontPage>();
}

bool AppState::isCollection(const SidebarSelection& selection)
{
    return selection.as<SidebarSelection::Bookmarks>() || selection.as<SidebarSelection::BookmarkSite>()
        || selection.as<SidebarSelection::Highlights>();
}

bool AppState::isHomeList(const SidebarSelection& selection)
{
    // The same feed counts differently by how it was opened: chosen inside a channel it carries
    // that channel's id and is not a home list.
    const auto* feed = selection.as<SidebarSelection::Feed>();
    return isFrontPage(selection) || selection.as<SidebarSelection::Latest>() || (feed && !feed->channelID);
}

QDateTime AppState::distantPast()
{
    // Stands for "not synced yet" without an optional: measured from year 1, any ordinary interval
    // has long passed.
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

quint64 AppState::feedOrderRevision(qint64 channelID) const
{
    const auto found = m_feedOrderRevisions.find(channelID);
    // A channel without an entry counts as revision 0, so reading a revision never has to create
    // one.
    return found == m_feedOrderRevisions.end() ? 0 : found->second;
}

const SavedSearch* AppState::listedSavedSearch(qint64 id) const
{
    const auto found = std::find_if(m_savedSearches.begin(), m_savedSearches.end(),
        [id](const SavedSearch& search) { return search.id == id; });
    // Points into m_savedSearches, so it is valid only until that vector changes. Look it up again
    // after a wait instead of holding on to it.
    return found == m_savedSearches.end() ? nullptr : &*found;
}

SavedSearch* AppState::listedSavedSearch(qint64 id)
{
    // Casting const away is allowed because this overload can only be called on a state that is
    // not const itself.
    return const_cast<SavedSearch*>(std::as_const(*this).listedSavedSearch(id));
}

void AppState::takeCursor(const FeedItemsPage& page)
{
    m_nextCursor = page.nextCursor;
    // A page that claims more but brings no cursor ends the paging: loadItems() asks for the first
    // page without a cursor, so going on would ask for that page again.
    m_hasMore = page.hasMore && page.nextCursor.has_value();
}

void AppState::addReadIDs(const std::vector<qint64>& ids)
{
    // Only adds. Articles read here stay read even when the service's answer does not list them
    // yet.
    for (qint64 id : ids)
        m_readItemIDs.insert(id);
}

void AppState::startLater(std::function<QCoro::Task<void>()> work)
{
    // The timer is tied to this object and does not fire once it is destroyed. The closure goes
    // away after firing, so `work` should call a coroutine that takes its arguments by value, as
    // the callers here do; a lambda that is a coroutine itself would lose its captures at its
    // first wait.
    QTimer::singleShot(0, this, [work = std::move(work)] { detach(work()); });
}

std::optional<qint64> AppState::selectionChannelID() const
{
    if (const auto* channel = m_selection.as<SidebarSelection::Channel>())
        return channel->id;
    // A feed opened outside channels has no channel id and gives none, just like the front page or
    // a saved search.
    if (const auto* feed = m_selection.as<SidebarSelection::Feed>())
        return feed->channelID;
    return std::nullopt;
}

void AppState::post(const QString& name)
{
    // Carries neither sender nor value, so the fields must be up to date before this is called.
    NotificationCenter::shared().post(name);
}
