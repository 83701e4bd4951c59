/*
 * Builds an AppState whose services are all in the test's hands: a call made by the state is
 * recorded by a fake and then waits in one of the HeldAnswers until the test lets it succeed or
 * fail. A test therefore works in steps: trigger a load, give the answer, turn the event loop with
 * settle(), then look at the state. The helpers of the fixture bundle these steps for pages,
 * channels and feeds. The builders before it make records from an id alone, so that expected
 * values are easy to foresee.
 */
#pragma once

#include "Networking/APIClient.h"
#include "State/AppState.h"
#include "State/ArticleNavigationState.h"
#include "Support/DetachedTask.h"
#include "Support/NotificationNames.h"
#include "Support/RecordIDs.h"
#include "support/Await.h"
#include "support/FakeAPICredentials.h"
#include "support/FakeNavigationAPI.h"
#include "support/FakePostsAPI.h"
#include "support/FakeSavedSearchAPI.h"
#include "support/ScopedDefaults.h"
#include "support/State/HeldAnswers.h"
#include "support/State/HeldTransport.h"
#include "support/State/NotificationRecorder.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace state_testing {

using testing_support::HeldAnswers;
using testing_support::HeldTransport;
using testing_support::NotificationRecorder;

// Title and cursor follow from the id: post(7) is "Post 7" with cursor "c7", in feed 40 unless the
// test names another.
inline FeedItem post(qint64 id, qint64 feedID = 40)
{
    FeedItem item;
    item.id = id;
    item.feedID = feedID;
    item.title = QStringLiteral("Post %1").arg(id);
    item.cursor = QStringLiteral("c%1").arg(id);
    return item;
}

// Keeps the ids in the order given and drops no duplicates, so tests can compare lists element by
// element.
inline std::vector<FeedItem> posts(std::initializer_list<qint64> ids)
{
    std::vector<FeedItem> result;
    for (qint64 id : ids)
        result.push_back(post(id));
    return result;
}

// The defaults describe a last page: no cursor, nothing more and nothing read. The read ids travel
// beside the items and are not checked against them, so a page may name an id it does not contain.
inline FeedItemsPage page(std::initializer_list<qint64> ids, std::optional<QString> nextCursor = std::nullopt,
    bool hasMore = false, std::vector<qint64> readIDs = {})
{
    FeedItemsPage value;
    value.items = posts(ids);
    value.nextCursor = std::move(nextCursor);
    value.hasMore = hasMore;
    value.readItemIDs = std::move(readIDs);
    return value;
}

// Ownership and subscription are exact opposites here, so passing false for `owned` gives a
// subscribed channel. An empty name becomes "Channel <id>".
inline Channel channel(qint64 id, bool owned = true, const QString& name = {})
{
    Channel value;
    value.id = id;
    value.slug = QStringLiteral("channel-%1").arg(id);
    value.name = name.isEmpty() ? QStringLiteral("Channel %1").arg(id) : name;
    value.isOwner = owned;
    value.isSubscribed = !owned;
    return value;
}

inline Feed feed(qint64 id, qint64 channelID, const QString& title = {})
{
    Feed value;
    value.id = id;
    value.channelID = channelID;
    value.title = title.isEmpty() ? QStringLiteral("Feed %1").arg(id) : title;
    value.url = QStringLiteral("https://example.test/%1.xml").arg(id);
    return value;
}

// hasMoreNew follows from the count: savedSearch(7, {}, 4) has more new posts, savedSearch(8) has
// none.
inline SavedSearch savedSearch(qint64 id, const QString& query = {}, qint64 newCount = 0)
{
    SavedSearch value;
    value.id = id;
    value.query = query.isEmpty() ? QStringLiteral("query %1").arg(id) : query;
    value.scope = QStringLiteral("all");
    value.newCount = newCount;
    value.hasMoreNew = newCount > 0;
    return value;
}

// Lets answers that were just given reach the state, and tasks it started on the next turn run.
inline void settle()
{
    // One turn is not enough, because a resumed task can queue further work for the next one. The
    // fixed number of turns also ends the loop if events keep arriving. No time is waited for, so
    // work that depends on a timer needs a real wait instead.
    for (int turn = 0; turn < 12; ++turn)
        QCoreApplication::processEvents();
}

// An AppState over faked service roles whose answers the test gives late and in any order,
// an API client over a held transport, a private snapshot file and a switchable sign-in.
class AppStateTest : public ::testing::Test {
protected:
    AppStateTest()
    {
        auto heldTransport = std::make_unique<HeldTransport>();
        // The pointer is taken before ownership moves to the client, and is usable only as long as
        // `api` lives.
        transport = heldTransport.get();
        auto credentials = std::make_unique<FakeAPICredentials>();
        api = std::make_unique<APIClient>(std::move(heldTransport), std::move(credentials),
            [] { return QUrl(QStringLiteral("https://api.quenlark.test/")); });

        navigation.channelsCall.answer = channelAnswers.answerer();
        navigation.feedsCall.answer = feedAnswers.answerer();
        // Five calls share reorderAnswers because they all finish without a value: the two
        // reorders here, the feed move, and the delete and reorder of saved searches. Its index
        // therefore counts across all of them in the order they were made.
        navigation.reorderChannelsCall.answer = reorderAnswers.answerer();
        navigation.reorderFeedsCall.answer = reorderAnswers.answerer();
        navigation.moveFeedCall.answer = reorderAnswers.answerer();
        postsAPI.postsCall.answer = pageAnswers.answerer();
        // Refreshing feeds, like marking a search viewed below, finishes at once, so no test has
        // to release it. The calls are still recorded.
        postsAPI.refreshFeedsCall.answer = [](auto&&...) -> QCoro::Task<RefreshResult> { co_return RefreshResult(); };
        savedSearchAPI.savedSearchesCall.answer = savedSearchListAnswers.answerer();
        savedSearchAPI.savedSearchFeedsCall.answer = savedSearchFeedAnswers.answerer();
        savedSearchAPI.markSavedSearchViewedCall.answer = [](auto&&...) -> QCoro::Task<void> { co_return; };
        savedSearchAPI.createSavedSearchCall.answer = savedSearchAnswers.answerer();
        savedSearchAPI.updateSavedSearchCall.answer = savedSearchAnswers.answerer();
        savedSearchAPI.deleteSavedSearchCall.answer = reorderAnswers.answerer();
        savedSearchAPI.reorderSavedSearchesCall.answer = reorderAnswers.answerer();
        // Comes last, so that each fake already has its answer when the state is built.
        makeState();
    }

    ~AppStateTest() override
    {
        // Whatever is still waiting fails, and the state sees it before it goes.
        transport->cancelPending();
        pageAnswers.cancelPending();
        channelAnswers.cancelPending();
        feedAnswers.cancelPending();
        reorderAnswers.cancelPending();
        savedSearchListAnswers.cancelPending();
        savedSearchFeedAnswers.cancelPending();
        savedSearchAnswers.cancelPending();
        pauses.cancelPending();
        settle();
        // The state goes while the client, the fakes and the answers still exist. The round before
        // lets its waiting tasks end while it is alive; the round after runs whatever its
        // destruction queued.
        state = nullptr;
        settle();
    }

    // Can be called again within a test to replace the state by a new one over the same services
    // and the same snapshot file, much like a restart.
    void makeState()
    {
        // The old state and the cache it owns go first, so two caches never share the file. Until
        // it is set again below, `cache` must not be used.
        state = nullptr;
        AppState::Collaborators collaborators;
        collaborators.api = api.get();
        collaborators.navigationAPI = &navigation;
        collaborators.postsAPI = &postsAPI;
        collaborators.savedSearchAPI = &savedSearchAPI;
        auto startupCache = std::make_unique<StartupCache>(snapshotPath());
        cache = startupCache.get();
        collaborators.startupCache = std::move(startupCache);
        // This function and the two after it read the fixture when they are called, so a test can
        // change `scope` or `signedIn` without building a new state. Each refresh delay lasts
        // until the test answers it through `pauses`.
        collaborators.cacheScope = [this] { return scope; };
        collaborators.refreshDelay = [this](CancellationToken) { return pauses.next(); };
        collaborators.hasSession = [this] { return signedIn; };
        state = std::make_unique<AppState>(std::move(collaborators));
    }

    QString snapshotPath() const { return folder.path() + QStringLiteral("/startup-v1.json"); }

    static StartupCache::Scope userScope(const QString& userID = QStringLiteral("user-1"))
    {
        return { QUrl(QStringLiteral("https://api.quenlark.test/")), QUrl(QStringLiteral("https://auth.quenlark.test")),
            userID };
    }

    // What the state wrote last, once its queue has caught up.
    std::optional<StartupCache::Snapshot> written() { return cache->load(userScope()); }

    // Selects `selection` and lets its first-page request go out.
    void select(const SidebarSelection& selection)
    {
        // Counted before selecting, so that the wait ends with a new request and not with an
        // earlier one. Use this only for selections that ask for a page; bookmarks and highlights
        // never do, and the wait would fail.
        const size_t before = postsAPI.postsCall.calls.size();
        // The list of a selection that is already made loads as the main window loads it.
        if (selection == state->selection())
            detach(state->loadItems());
        else
            state->setSelection(selection);
        ASSERT_TRUE(testing_support::waitUntil([&] { return postsAPI.postsCall.calls.size() > before; }));
    }

    // Answers the latest request for a page.
    void answerPage(FeedItemsPage value)
    {
        // A request must already be out, which select() ensures. Older requests have to be
        // answered by their own index.
        pageAnswers.succeed(pageAnswers.count() - 1, std::move(value));
        settle();
    }

    // Shows `selection` with the first page `value`.
    void show(const SidebarSelection& selection, FeedItemsPage value)
    {
        select(selection);
        answerPage(std::move(value));
    }

    // Loads the channel list `channels` and every feed `feeds`.
    void loadNavigation(std::vector<Channel> channels, std::vector<Feed> feeds = {})
    {
        // The channels have to be answered and settled first: only then is the feed request out,
        // and only then does the last index of feedAnswers point to it.
        auto loading = state->loadChannels();
        channelAnswers.succeed(channelAnswers.count() - 1, std::move(channels));
        settle();
        feedAnswers.succeed(feedAnswers.count() - 1, std::move(feeds));
        testing_support::await(std::move(loading));
    }

    // Loads the feed list of one channel.
    void loadChannelFeeds(qint64 channelID, std::vector<Feed> feeds)
    {
        state->ensureFeedsLoaded(channelID);
        // Nothing is settled before this index is taken, so the request has to be out by the time
        // ensureFeedsLoaded returns.
        feedAnswers.succeed(feedAnswers.count() - 1, std::move(feeds));
        settle();
        ASSERT_TRUE(state->hasLoadedFeeds(channelID));
    }

    // The tracking events sent so far, each as "<event> <item id>" and " channel <id>" when
    // one was named.
    std::vector<QString> eventsSent() const
    {
        std::vector<QString> events;
        for (const auto& exchange : transport->sentTo(QStringLiteral("/events"))) {
            const QJsonObject body = QJsonDocument::fromJson(exchange.body).object();
            QString event = body.value(QStringLiteral("event_type")).toString() + u' '
                + QString::number(body.value(QStringLiteral("item_id")).toInteger());
            // Tests for the key and not for its value, so a missing channel adds nothing while
            // channel 0 would show. Item 1 in channel 5 reads "detail_view 1 channel 5".
            if (body.contains(QStringLiteral("channel_id")))
                event += QStringLiteral(" channel ") + QString::number(body.value(QStringLiteral("channel_id")).toInteger());
            events.push_back(event);
        }
        return events;
    }

    // Members are destroyed in reverse order, so the defaults outlast everything else and `state`,
    // which borrows most of the others, is declared last.
    testing_support::ScopedDefaults defaults;
    QTemporaryDir folder;
    HeldTransport* transport = nullptr;
    std::unique_ptr<APIClient> api;
    testing_support::FakeNavigationAPI navigation;
    testing_support::FakePostsAPI postsAPI;
    testing_support::FakeSavedSearchAPI savedSearchAPI;
    HeldAnswers<FeedItemsPage> pageAnswers;
    HeldAnswers<std::vector<Channel>> channelAnswers;
    HeldAnswers<std::vector<Feed>> feedAnswers;
    HeldAnswers<void> reorderAnswers;
    HeldAnswers<SavedSearchList> savedSearchListAnswers;
    HeldAnswers<std::vector<SavedSearchFeed>> savedSearchFeedAnswers;
    HeldAnswers<SavedSearch> savedSearchAnswers;
    HeldAnswers<void> pauses;
    std::optional<StartupCache::Scope> scope = userScope();
    bool signedIn = true;
    // Owned by `state` and replaced together with it.
    StartupCache* cache = nullptr;
    std::unique_ptr<AppState> state;
};

} // namespace state_testing
