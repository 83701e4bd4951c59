#pragma once

#include "Networking/ArticleSearchFilters.h"
#include "Networking/Bookmark.h"
#include "Networking/Channel.h"
#include "Networking/Feed.h"
#include "Networking/FeedItem.h"
#include "Networking/FeedItemsPage.h"
#include "Networking/FrontTopChannel.h"
#include "Networking/Highlight.h"
#include "Networking/SavedSearch.h"
#include "Networking/SidebarSelection.h"
#include "Networking/UserProfile.h"
#include "State/ListedItems.h"
#include "State/RecentFirstPages.h"
#include "State/StartupCache.h"
#include "Support/CancellationToken.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class APIClient;
class ArticleNavigationState;
class NavigationAPI;
class PostsAPI;
class SavedSearchAPI;

// The single state of the client: the sidebar's channels, feeds and saved searches, the
// selection and its article list with paging, new-post checks and read state, the open
// article and the profile. Views read its fields and redraw on its announcements; every
// change goes through it. A service answer is applied only while the counter it captured is
// unchanged, so late answers never overwrite newer state. Lives on the GUI thread.
class AppState : public QObject {
    Q_OBJECT
public:
    // Whose snapshot applies now; none while signed out.
    using CacheScope = std::function<std::optional<StartupCache::Scope>()>;
    // The pause of a new-post check between asking the service to refresh and reading the list.
    using RefreshDelay = std::function<QCoro::Task<void>(CancellationToken)>;
    // Whether a session is stored.
    using SessionCheck = std::function<bool()>;

    // What the state talks to. An absent role or client is the shared API client; an absent
    // cache disables restoring and saving; an absent scope means signed out; an absent delay
    // is two seconds; an absent session check asks the authentication store.
    struct Collaborators {
        APIClient* api = nullptr;
        NavigationAPI* navigationAPI = nullptr;
        PostsAPI* postsAPI = nullptr;
        SavedSearchAPI* savedSearchAPI = nullptr;
        std::unique_ptr<StartupCache> startupCache;
        CacheScope cacheScope;
        RefreshDelay refreshDelay;
        SessionCheck hasSession;
    };

    explicit AppState(Collaborators collaborators, QObject* parent = nullptr);
    ~AppState() override;

    // The application's state: the shared client, the default snapshot file and the signed-in
    // user's scope.
    static AppState& shared();

    // Navigation data.
    const std::vector<Channel>& channels() const { return m_channels; }
    const std::vector<Feed>& allFeeds() const { return m_allFeeds; }
    const std::map<qint64, std::vector<Feed>>& feedsByChannel() const { return m_feedsByChannel; }
    const std::vector<SavedSearch>& savedSearches() const { return m_savedSearches; }
    const std::map<qint64, std::vector<SavedSearchFeed>>& savedSearchFeeds() const { return m_savedSearchFeeds; }
    bool isSavingChannelOrder() const { return m_isSavingChannelOrder; }
    bool isSavingFeedOrder(qint64 channelID) const { return m_savingFeedOrders.contains(channelID); }
    bool isSavingSavedSearchOrder() const { return m_isSavingSavedSearchOrder; }

    // Selection and article list.
    const SidebarSelection& selection() const { return m_selection; }
    // A different selection invalidates checks, closes the article and loads the new list.
    void setSelection(const SidebarSelection& selection);
    // The home list last shown: the front page, the latest posts or a feed outside channels.
    const SidebarSelection& homeSelection() const { return m_homeSelection; }
    const PagedFeedItems& items() const { return m_items.items(); }
    // Renewed whenever the list is replaced; list views rebuild their rows when it changes.
    const QUuid& itemsSessionID() const { return m_itemsSessionID; }
    const std::optional<std::vector<FeedItem>>& cachedFrontPageItems() const { return m_cachedFrontPageItems; }
    const std::vector<std::vector<FeedItem>>& frontPageContinuations() const { return m_frontPageContinuations; }
    const std::vector<FrontTopChannel>& frontPageTopChannels() const { return m_frontPageTopChannels; }
    bool frontPageValidated() const { return m_frontPageValidated; }
    const QSet<qint64>& readItemIDs() const { return m_readItemIDs; }
    bool hasMore() const { return m_hasMore; }
    bool isLoadingItems() const { return m_isLoadingItems; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool isRefreshingFeeds() const { return m_isRefreshingFeeds; }
    const std::optional<QString>& itemsError() const { return m_itemsError; }
    const std::optional<QString>& loadMoreError() const { return m_loadMoreError; }

    // The open article.
    std::optional<qint64> selectedItemID() const { return m_selectedItemID; }
    // A different id announces the selection and marks the article read.
    void setSelectedItemID(std::optional<qint64> id);
    // The open article from the list, the navigation list or wherever it was opened from.
    std::optional<FeedItem> selectedItem() const;
    const std::optional<Highlight>& focusedHighlight() const { return m_focusedHighlight; }
    ArticleNavigationState& articleNavigation() const { return *m_articleNavigation; }

    const std::optional<UserProfile>& profile() const { return m_profile; }
    // Whether a session is stored.
    bool isSignedIn() const { return m_hasSession(); }

    // The service client and sign-in test the state was made with, for the views that page
    // their own lists from the service.
    APIClient& api() const { return m_api; }
    bool hasSession() const { return m_hasSession(); }

    // Loading and opening.
    void closeArticle();
    QCoro::Task<void> loadItems();
    QCoro::Task<void> loadSavedSearchFeeds(qint64 id);
    void restoreStartupCache();
    QCoro::Task<void> loadEverything();
    QCoro::Task<void> loadChannels();
    QCoro::Task<void> loadProfile();
    QCoro::Task<void> loadStartupPosts();
    QCoro::Task<void> loadSavedSearches();
    // Throws the service's error, or CancelledError when `cancellation` was cancelled meanwhile.
    QCoro::Task<void> openArticle(qint64 id, CancellationToken cancellation = {});
    void openArticle(const FeedItem& item);
    QCoro::Task<void> openHighlight(Highlight highlight, CancellationToken cancellation = {});
    void openBookmark(const Bookmark& bookmark);
    // Sign-out: empties everything, deletes the snapshot and voids every answer in flight.
    void reset();

    // New posts, refresh, feed lists and navigation sync.
    QCoro::Task<void> checkForNewPosts(QDateTime now, CancellationToken cancellation = {});
    bool hasPendingPosts() const { return m_pendingPosts.has_value(); }
    void loadNewPosts();
    QCoro::Task<void> refreshFeeds();
    // Without a channel: every feed of the user.
    QCoro::Task<void> loadFeeds(std::optional<qint64> channelID);
    void ensureFeedsLoaded(qint64 channelID);
    std::optional<Channel> channel(qint64 id) const;
    std::optional<Feed> feed(qint64 id) const;
    bool hasLoadedFeeds(qint64 channelID) const;
    // `minimumInterval` in seconds.
    QCoro::Task<void> syncNavigation(double minimumInterval, QDateTime now);

    // Edits of channels, feeds and saved searches. Each throws the service's error.
    QCoro::Task<void> reorderChannels(std::vector<qint64> ids, bool owned);
    QCoro::Task<void> reorderFeeds(std::vector<qint64> ids, qint64 channelID);
    QCoro::Task<void> createChannel(QString name, QString description, bool isPublic);
    QCoro::Task<void> updateChannel(Channel channel, QString name, QString description, bool isPublic);
    QCoro::Task<void> subscribeChannel(Channel channel);
    QCoro::Task<void> deleteChannel(Channel channel);
    QCoro::Task<void> addFeed(QString url, qint64 channelID, bool isPrivate);
    std::vector<Channel> moveTargets(qint64 channelID) const;
    bool canMoveFeed(qint64 from, qint64 to) const;
    QCoro::Task<void> moveFeed(qint64 feedID, qint64 from, qint64 to);
    QCoro::Task<void> removeFeed(Feed feed, qint64 channelID);
    QCoro::Task<void> createSavedSearch(QString query, ArticleSearchFilters filters);
    QCoro::Task<void> updateSavedSearch(qint64 id, QString query);
    QCoro::Task<void> deleteSavedSearch(qint64 id);
    QCoro::Task<void> reorderSavedSearches(std::vector<qint64> ids);
    // The title of the current list.
    QString listTitle() const;

    // All bookmarks, one site's bookmarks and highlights: their screens load their own data.
    static bool isCollection(const SidebarSelection& selection);

    // Paging, read state and adjacent selection.
    QCoro::Task<void> loadMoreItems();
    void selectAdjacentItem(int offset);
    bool isRead(qint64 id) const { return m_readItemIDs.contains(id); }
    void markAllRead();
    void trackImpression(qint64 itemID);

private:
    // Newer posts a check found, held until the user applies them: a whole new first page, or
    // posts to put in front of the list with the read ids that came with them.
    struct Prepend {
        std::vector<FeedItem> items;
        QSet<qint64> readItemIDs;
    };
    using PendingPosts = std::variant<FeedItemsPage, Prepend>;

    static bool isFrontPage(const SidebarSelection& selection);
    // The front page, the latest posts and a feed outside channels.
    static bool isHomeList(const SidebarSelection& selection);
    static QDateTime distantPast();

    // List sessions and the open article.
    void invalidatePostChecks();
    void markRead(qint64 id);
    // Takes a page's cursor; paging goes on only when the page says so and carries a cursor.
    void takeCursor(const FeedItemsPage& page);
    void addReadIDs(const std::vector<qint64>& ids);
    // The article to open, or none when another opening or a sign-out came first.
    QCoro::Task<std::optional<FeedItem>> fetchArticleToOpen(qint64 id, CancellationToken cancellation);
    void showArticle(const FeedItem& item, const std::optional<Highlight>& highlight);
    QCoro::Task<void> selectNavigationNeighbour(qint64 from, int offset);
    // The body of a new-post check that passed its guards; never throws.
    QCoro::Task<void> lookForNewPosts(QDateTime now, CancellationToken cancellation, quint64 generation);

    // Navigation data and the snapshot.
    QCoro::Task<void> fetchFeeds(qint64 channelID);
    // Drops the feed lists of channels that are no longer listed.
    void forgetMissingChannels();
    quint64 feedOrderRevision(qint64 channelID) const;
    const SavedSearch* listedSavedSearch(qint64 id) const;
    SavedSearch* listedSavedSearch(qint64 id);
    void saveStartupCache();
    void markSavedSearchViewed(qint64 id);

    // Edits.
    void applyChannelOrder(const std::vector<qint64>& ids, bool owned);
    void setSavedSearches(std::vector<SavedSearch> searches);

    // Fire and forget, after the caller's announcements: runs `work` on the next turn of the
    // event loop and drops its failure.
    void startLater(std::function<QCoro::Task<void>()> work);
    void track(const QString& event, qint64 itemID);
    // The channel that refreshes and tracking events name for the current selection.
    std::optional<qint64> selectionChannelID() const;
    void post(const QString& name);

    APIClient& m_api;
    NavigationAPI& m_navigationAPI;
    PostsAPI& m_postsAPI;
    SavedSearchAPI& m_savedSearchAPI;
    RefreshDelay m_refreshDelay;
    std::unique_ptr<StartupCache> m_startupCache;
    CacheScope m_cacheScope;
    SessionCheck m_hasSession;
    ArticleNavigationState* m_articleNavigation;

    std::vector<Channel> m_channels;
    std::vector<Feed> m_allFeeds;
    std::map<qint64, std::vector<Feed>> m_feedsByChannel;
    QSet<qint64> m_fetchedFeedChannelIDs;
    QSet<qint64> m_inFlightFeedChannelIDs;
    std::vector<SavedSearch> m_savedSearches;
    std::map<qint64, std::vector<SavedSearchFeed>> m_savedSearchFeeds;
    bool m_isSavingChannelOrder = false;
    QSet<qint64> m_savingFeedOrders;
    bool m_isSavingSavedSearchOrder = false;
    QDateTime m_lastNavigationSync;
    bool m_isSyncingNavigation = false;
    bool m_didRestoreStartupCache = false;

    SidebarSelection m_selection = SidebarSelection::frontPage();
    SidebarSelection m_homeSelection = SidebarSelection::frontPage();
    ListedItems m_items;
    QUuid m_itemsSessionID = QUuid::createUuid();
    std::optional<SidebarSelection> m_loadedSelection;
    std::optional<std::vector<FeedItem>> m_cachedFrontPageItems;
    // What the other lists held when last loaded: a list that fails to load shows it under its error.
    RecentFirstPages m_recentFirstPages;
    std::vector<std::vector<FeedItem>> m_frontPageContinuations;
    std::vector<FrontTopChannel> m_frontPageTopChannels;
    bool m_frontPageValidated = false;
    QSet<qint64> m_readItemIDs;
    std::optional<QString> m_nextCursor;
    bool m_hasMore = false;
    bool m_isLoadingItems = false;
    bool m_isLoadingMore = false;
    bool m_isRefreshingFeeds = false;
    std::optional<QString> m_itemsError;
    std::optional<QString> m_loadMoreError;

    std::optional<QDateTime> m_lastPostCheck;
    std::optional<quint64> m_checkingGeneration;
    // A refresh the person asked for on the shown front page: a failed look is said, not dropped.
    bool m_reportsCheckFailure = false;
    std::optional<PendingPosts> m_pendingPosts;

    std::optional<qint64> m_selectedItemID;
    std::optional<FeedItem> m_externalItem;
    std::optional<Highlight> m_focusedHighlight;

    std::optional<UserProfile> m_profile;

    quint64 m_navigationEpoch = 0;
    quint64 m_channelOrderRevision = 0;
    std::map<qint64, quint64> m_feedOrderRevisions;
    quint64 m_savedSearchRevision = 0;
    quint64 m_loadGeneration = 0;
    quint64 m_articleGeneration = 0;
};
