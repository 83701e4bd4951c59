/*
 * Covers how feed lists are fetched on demand, kept, refreshed and synced. The fakes hold requests
 * open, so a test can change the state between a request and its answer and see whether a late
 * list is dropped. A sync works in sequence: channels, then all feeds, then one list after another
 * for the loaded channels, so its answers must be given in that order. Saved searches are
 * requested alongside and are cancelled at the end of the sync tests.
 */
#include "AppStateFixture.h"

#include "Networking/APIError.h"

namespace {

using namespace state_testing;
namespace Name = NotificationName;

// Takes the channel argument of each recorded request, in call order. An empty optional stands for
// the list of all feeds.
std::vector<std::optional<qint64>> feedRequests(const testing_support::FakeNavigationAPI& navigation)
{
    std::vector<std::optional<qint64>> requests;
    for (const auto& call : navigation.feedsCall.calls)
        requests.push_back(std::get<0>(call));
    return requests;
}

TEST_F(AppStateTest, AChannelsFeedsAreFetchedOnceOnDemand)
{
    loadNavigation({ channel(5) });
    // Loading the navigation made feed requests of its own, which would spoil the counts below.
    navigation.feedsCall.calls.clear();
    state->ensureFeedsLoaded(5);
    // The second call finds the first request still open and sends nothing. Being asked for is not
    // being loaded, as the check after it shows.
    state->ensureFeedsLoaded(5);
    EXPECT_EQ(feedRequests(navigation), std::vector<std::optional<qint64>> { 5 });
    EXPECT_FALSE(state->hasLoadedFeeds(5));
    NotificationRecorder recorder;
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(40, 5), feed(41, 5) });
    settle();
    EXPECT_TRUE(state->hasLoadedFeeds(5));
    EXPECT_EQ(state->feedsByChannel().at(5).size(), 2u);
    EXPECT_EQ(recorder.names(), std::vector<QString> { Name::channelsChanged });
    state->ensureFeedsLoaded(5);
    EXPECT_EQ(navigation.feedsCall.calls.size(), 1u);

    // Loading again asks again.
    auto reload = state->loadFeeds(5);
    // An explicit reload withdraws the loaded mark until its answer arrives, even though a list
    // was held before.
    EXPECT_FALSE(state->hasLoadedFeeds(5));
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(41, 5) });
    testing_support::await(std::move(reload));
    EXPECT_EQ(state->feedsByChannel().at(5), std::vector<Feed> { feed(41, 5) });
}

TEST_F(AppStateTest, AStaleFeedListIsDroppedAndMayBeAskedForAgain)
{
    loadNavigation({ channel(5), channel(6), channel(7) });
    loadChannelFeeds(5, { feed(40, 5), feed(41, 5) });

    // A list read before a feed moved out of its channel.
    auto stale = state->loadFeeds(5);
    // The index is stored because other requests may follow before this one is answered.
    const size_t staleRequest = feedAnswers.count() - 1;
    auto move = state->moveFeed(40, 5, 6);
    feedAnswers.succeed(staleRequest, { feed(40, 5), feed(41, 5) });
    testing_support::await(std::move(stale));
    // The late list still contains feed 40 in channel 5. It is dropped, so 41 stays alone, and the
    // loaded mark stays off so that the list can be requested again.
    EXPECT_EQ(state->feedsByChannel().at(5), std::vector<Feed> { feed(41, 5) });
    EXPECT_FALSE(state->hasLoadedFeeds(5));
    reorderAnswers.succeed(reorderAnswers.count() - 1);
    settle();
    // The accepted move reloads its source channel 5, its target channel 6 and then all feeds,
    // each after the previous answer.
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(41, 5) });
    settle();
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(60, 6), feed(40, 6) });
    settle();
    feedAnswers.succeed(feedAnswers.count() - 1, {});
    testing_support::await(std::move(move));

    // A list of a channel that went away meanwhile.
    state->ensureFeedsLoaded(7);
    auto channels = state->loadChannels();
    channelAnswers.succeed(channelAnswers.count() - 1, { channel(5), channel(6) });
    settle();
    // The channel reload has sent a newer feed request in the meantime, so the one for channel 7
    // is second to last.
    feedAnswers.succeed(feedAnswers.count() - 2, { feed(70, 7) });
    settle();
    EXPECT_FALSE(state->hasLoadedFeeds(7));
    EXPECT_FALSE(state->feedsByChannel().contains(7));
    feedAnswers.succeed(feedAnswers.count() - 1, {});
    testing_support::await(std::move(channels));

    // A failed fetch may start again.
    const size_t requests = navigation.feedsCall.calls.size();
    auto failing = state->loadFeeds(5);
    feedAnswers.fail(feedAnswers.count() - 1, APIError::transport(QStringLiteral("offline")));
    // A failed feed load ends without throwing and clears the way for a new attempt, hence the two
    // further requests counted below.
    testing_support::await(std::move(failing));
    state->ensureFeedsLoaded(5);
    EXPECT_EQ(navigation.feedsCall.calls.size(), requests + 2);
}

TEST_F(AppStateTest, RefreshAsksAgainForTheShownChannelsFeedsAfterTheyFailed)
{
    loadNavigation({ channel(5), channel(6) });
    loadChannelFeeds(6, { feed(60, 6) });
    // The outage: channel 5's list was asked for when it was shown, and failed.
    state->ensureFeedsLoaded(5);
    feedAnswers.fail(feedAnswers.count() - 1, APIError::transport(QStringLiteral("offline")));
    settle();
    struct Case {
        const char* name;
        SidebarSelection selection;
        std::vector<std::optional<qint64>> asked;
    };
    // A feed selection counts through the channel it names. Channels with a loaded list and
    // selections without a channel lead to no feed request.
    const std::vector<Case> cases {
        { "channel whose list failed", SidebarSelection::channel(5), { 5 } },
        { "feed of that channel", SidebarSelection::feed(5, 40), { 5 } },
        { "channel whose list is loaded", SidebarSelection::channel(6), {} },
        { "no channel", SidebarSelection::latest(), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.selection, page({ 1 }));
        // Cleared after the selection is shown, so feed requests made by showing it are not
        // mistaken for those of the refresh.
        navigation.feedsCall.calls.clear();
        NotificationRecorder recorder;
        auto refresh = state->refreshFeeds();
        settle();
        answerPage(page({ 2, 1 }));
        testing_support::await(std::move(refresh));
        EXPECT_EQ(feedRequests(navigation), c.asked);
        // Nothing was requested, so there is no feed request to answer, and the loaded state needs
        // no resetting for the next case.
        if (c.asked.empty())
            continue;
        feedAnswers.succeed(feedAnswers.count() - 1, { feed(40, 5), feed(41, 5) });
        settle();
        EXPECT_TRUE(state->hasLoadedFeeds(5));
        EXPECT_EQ(state->feedsByChannel().at(5).size(), 2u);
        EXPECT_EQ(recorder.count(Name::channelsChanged), 1u);
        // Loaded once, the list is not asked for again by the next refresh.
        navigation.feedsCall.calls.clear();
        auto again = state->refreshFeeds();
        settle();
        answerPage(page({ 2, 1 }));
        testing_support::await(std::move(again));
        EXPECT_TRUE(navigation.feedsCall.calls.empty());
        // The next case starts from the failed list again.
        auto reload = state->loadFeeds(5);
        feedAnswers.fail(feedAnswers.count() - 1, APIError::transport(QStringLiteral("offline")));
        testing_support::await(std::move(reload));
    }
}

TEST_F(AppStateTest, FeedsAreFoundInTheFullListFirst)
{
    loadNavigation({ channel(5, true, QStringLiteral("News")) }, { feed(40, 5, QStringLiteral("All feeds copy")) });
    loadChannelFeeds(5, { feed(40, 5, QStringLiteral("Channel copy")), feed(41, 5) });
    // Feed 40 is in both lists under different titles, and the copy from the full list wins. Feed
    // 41 is found in the channel's list as a fallback, and 42 in neither.
    EXPECT_EQ(state->feed(40)->title, "All feeds copy");
    EXPECT_EQ(state->feed(41)->id, 41);
    EXPECT_FALSE(state->feed(42));
    EXPECT_EQ(state->channel(5)->name, "News");
    EXPECT_FALSE(state->channel(6));
}

class SyncTest : public AppStateTest {
protected:
    // An hour ahead of the real clock, so it is later than any time the state could have read from
    // that clock during the test.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(3600);

    void loaded()
    {
        loadNavigation({ channel(5), channel(6) }, { feed(40, 5), feed(60, 6) });
        // Channel 6 is loaded before 5, so the ascending order of the sync requests is not simply
        // the order of loading.
        loadChannelFeeds(6, { feed(60, 6) });
        loadChannelFeeds(5, { feed(40, 5) });
    }

    // Runs a sync at `now` and answers its requests in turn.
    void syncAt(const QDateTime& now, std::vector<Channel> channels, std::vector<Feed> all,
        std::vector<std::optional<std::vector<Feed>>> perChannel)
    {
        auto sync = state->syncNavigation(60, now);
        channelAnswers.succeed(channelAnswers.count() - 1, std::move(channels));
        settle();
        feedAnswers.succeed(feedAnswers.count() - 1, std::move(all));
        // The entries must match the order in which the sync asks for the channels. An empty entry
        // makes that one request fail, and the loop goes on to the next channel.
        for (auto& list : perChannel) {
            settle();
            if (list)
                feedAnswers.succeed(feedAnswers.count() - 1, std::move(*list));
            else
                feedAnswers.fail(feedAnswers.count() - 1, APIError::http(500, QStringLiteral("oops")));
        }
        testing_support::await(std::move(sync));
    }
};

TEST_F(SyncTest, NothingIsSyncedBeforeTheFirstLoadOrTooSoon)
{
    EXPECT_TRUE(state->syncNavigation(60, start).isReady());
    EXPECT_TRUE(navigation.channelsCall.calls.empty());

    loaded();
    syncAt(start, { channel(5), channel(6) }, { feed(40, 5), feed(60, 6) }, { { { feed(40, 5) } }, { { feed(60, 6) } } });
    // The interval counts in seconds: 59 after the last sync is too soon for 60, while the next
    // call at 60 with an interval of 10 is due.
    EXPECT_TRUE(state->syncNavigation(60, start.addSecs(59)).isReady());
    auto running = state->syncNavigation(10, start.addSecs(60));
    EXPECT_FALSE(running.isReady());
    // The interval of 10 has long passed, but the sync started at 60 is still running, so no
    // second one begins.
    EXPECT_TRUE(state->syncNavigation(10, start.addSecs(120)).isReady());
    channelAnswers.fail(channelAnswers.count() - 1, APIError::transport(QStringLiteral("offline")));
    testing_support::await(std::move(running));
    // The failed sync still counts as the last one.
    EXPECT_TRUE(state->syncNavigation(60, start.addSecs(119)).isReady());
    savedSearchListAnswers.cancelPending();
}

TEST_F(SyncTest, AnUnchangedServiceAnnouncesAndWritesNothing)
{
    loaded();
    // Forgets what loading has written, so written() reports on the sync alone.
    cache->clear();
    NotificationRecorder recorder;
    syncAt(start, { channel(5), channel(6) }, { feed(40, 5), feed(60, 6) }, { { { feed(40, 5) } }, { { feed(60, 6) } } });
    EXPECT_FALSE(recorder.count(Name::channelsChanged));
    EXPECT_FALSE(written());
    // The saved searches were asked for too; the feed lists in ascending channel order.
    EXPECT_EQ(savedSearchAPI.savedSearchesCall.calls.size(), 1u);
    // The earlier entries come from loading, so the last three are the ones made by the sync.
    const auto requests = feedRequests(navigation);
    EXPECT_EQ(std::vector<std::optional<qint64>>(requests.end() - 3, requests.end()),
        (std::vector<std::optional<qint64>> { std::nullopt, 5, 6 }));
    savedSearchListAnswers.cancelPending();
}

TEST_F(SyncTest, ASignOutStopsTheSync)
{
    loaded();
    auto sync = state->syncNavigation(60, start);
    channelAnswers.succeed(channelAnswers.count() - 1, { channel(5), channel(6) });
    settle();
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(40, 5), feed(60, 6) });
    settle();
    // The feed list of channel 5 is on its way when the person signs out.
    const size_t asked = navigation.feedsCall.calls.size();
    ASSERT_EQ(std::get<0>(navigation.feedsCall.calls.back()), std::optional<qint64>(5));
    state->reset();
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(40, 5) });
    testing_support::await(std::move(sync));
    EXPECT_EQ(navigation.feedsCall.calls.size(), asked) << "channel 6 of the old account was asked for";
    EXPECT_TRUE(state->channels().empty());
    EXPECT_FALSE(written());

    // The next account syncs at once, without waiting for the old account's sync.
    loaded();
    // One second after the old sync began, an interval of 60 would still forbid this one. It
    // starts because reset() dropped both the running sync and its time.
    auto next = state->syncNavigation(60, start.addSecs(1));
    EXPECT_FALSE(next.isReady());
    channelAnswers.fail(channelAnswers.count() - 1, APIError::transport(QStringLiteral("offline")));
    testing_support::await(std::move(next));
    savedSearchListAnswers.cancelPending();
}

TEST_F(SyncTest, ChangesAreAppliedEvenWhenOneChannelFails)
{
    loaded();
    NotificationRecorder recorder;
    Channel renamed = channel(5, true, QStringLiteral("Renamed"));
    // The request for channel 5 fails and the one for channel 6 brings an added feed. Channel 5
    // keeps its old list, and the rename and the new feed are announced together once.
    syncAt(start, { renamed, channel(6) }, { feed(40, 5), feed(60, 6) },
        { std::nullopt, { { feed(60, 6), feed(61, 6) } } });
    EXPECT_EQ(state->channels()[0].name, "Renamed");
    EXPECT_EQ(state->feedsByChannel().at(5), std::vector<Feed> { feed(40, 5) });
    EXPECT_EQ(state->feedsByChannel().at(6).size(), 2u);
    EXPECT_EQ(recorder.count(Name::channelsChanged), 1u);
    ASSERT_TRUE(written());
    EXPECT_EQ(written()->feedsByChannel.at(6).size(), 2u);

    // A channel that is gone takes its feed list with it.
    syncAt(start.addSecs(60), { renamed }, { feed(40, 5) }, { { { feed(40, 5) } } });
    EXPECT_FALSE(state->feedsByChannel().contains(6));
    EXPECT_FALSE(state->hasLoadedFeeds(6));
    savedSearchListAnswers.cancelPending();
}

} // namespace
