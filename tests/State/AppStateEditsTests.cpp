/*
 * Exercises edits to channels, feeds and saved searches against fakes whose answers the test
 * releases by hand. An edit returns a task: the test checks the state right after the call,
 * answers the requests one by one, and awaits the task, which is where a refusal surfaces as an
 * exception. Between answers settle() lets the edit continue and send its next request; without
 * it, count() - 1 would still name an older request. Reorders, feed moves and the deletion of a
 * saved search share the reorderAnswers queue, so their indexes follow the order of the calls.
 */
#include "AppStateFixture.h"

#include "Networking/APIError.h"

namespace {

using namespace state_testing;
namespace Name = NotificationName;

class EditsTest : public AppStateTest {
protected:
    // Owned channels 1, 2, 3 and subscribed 8, 9, interleaved as the service may send them;
    // the feeds of channel 1 loaded.
    void loaded()
    {
        // The state puts owned channels first and keeps the order inside each group, so 1, 8, 2,
        // 9, 3 is held as 1, 2, 3, 8, 9, the order that later checks start from.
        loadNavigation({ channel(1), channel(8, false), channel(2), channel(9, false), channel(3) });
        loadChannelFeeds(1, { feed(10, 1), feed(11, 1), feed(12, 1) });
    }

    // Answers the channel reload that follows an edit.
    void answerChannels(std::vector<Channel> channels)
    {
        // The feed request goes out after the channels have arrived, so the first settle() must
        // run before the feed answer is given.
        channelAnswers.succeed(channelAnswers.count() - 1, std::move(channels));
        settle();
        feedAnswers.succeed(feedAnswers.count() - 1, {});
        settle();
    }

    void loadSearches(std::vector<SavedSearch> searches)
    {
        // The call itself sends the request, which is why it can be answered before the task is
        // awaited.
        auto loading = state->loadSavedSearches();
        savedSearchListAnswers.succeed(savedSearchListAnswers.count() - 1, SavedSearchList { std::move(searches) });
        testing_support::await(std::move(loading));
    }
};

TEST_F(EditsTest, OnlyANewArrangementOfTheShownIdsIsSent)
{
    loaded();
    loadSearches({ savedSearch(1), savedSearch(2) });
    struct Case {
        const char* name;
        std::vector<qint64> ids;
    };
    // The last four lists are not permutations of 1, 2, 3. The foreign id case has the right
    // length, so comparing sizes would let { 2, 1, 4 } through.
    const std::vector<Case> cases {
        { "the current order", { 1, 2, 3 } },
        { "an id missing", { 2, 1 } },
        { "an id twice", { 2, 2, 1 } },
        { "a foreign id", { 2, 1, 4 } },
        { "a subscribed channel", { 3, 2, 8 } },
    };
    // A rejected arrangement returns a task that is already finished. The recorder and the call
    // lists then confirm that nothing was announced or sent, which isReady() alone would not show.
    NotificationRecorder recorder;
    for (const Case& c : cases)
        EXPECT_TRUE(state->reorderChannels(c.ids, true).isReady()) << c.name;
    EXPECT_TRUE(state->reorderFeeds({ 10, 11, 12 }, 1).isReady());
    // Three ids for three feeds, but 12 appears twice and 11 is absent, so the length matches
    // while the set does not.
    EXPECT_TRUE(state->reorderFeeds({ 12, 12, 10 }, 1).isReady());
    EXPECT_TRUE(state->reorderSavedSearches({ 1, 2 }).isReady());
    EXPECT_TRUE(state->reorderSavedSearches({ 2 }).isReady());
    // Feeds of a channel that is not owned or not loaded are not reordered.
    EXPECT_TRUE(state->reorderFeeds({ 1 }, 8).isReady());
    EXPECT_TRUE(state->reorderFeeds({ 1 }, 2).isReady());
    EXPECT_TRUE(recorder.posts.empty());
    EXPECT_TRUE(navigation.reorderChannelsCall.calls.empty());
    EXPECT_TRUE(navigation.reorderFeedsCall.calls.empty());
    EXPECT_TRUE(savedSearchAPI.reorderSavedSearchesCall.calls.empty());
}

TEST_F(EditsTest, AChannelReorderShowsAtOnceKeepsOwnedFirstAndReloads)
{
    loaded();
    NotificationRecorder recorder;
    // The ids cover the owned group alone, as the flag says. The subscribed channels 8 and 9 keep
    // their place behind it and are not sent to the service.
    auto reorder = state->reorderChannels({ 3, 1, 2 }, true);
    EXPECT_EQ(recordIDs(state->channels()), (std::vector<qint64> { 3, 1, 2, 8, 9 }));
    EXPECT_TRUE(state->isSavingChannelOrder());
    EXPECT_EQ(recorder.names(), std::vector<QString> { Name::channelsChanged });
    // A second reorder meanwhile is ignored, even a different one.
    EXPECT_TRUE(state->reorderChannels({ 2, 3, 1 }, true).isReady());
    EXPECT_EQ(navigation.reorderChannelsCall.calls.size(), 1u);
    EXPECT_EQ(std::get<0>(navigation.reorderChannelsCall.calls[0]), (std::vector<qint64> { 3, 1, 2 }));

    reorderAnswers.succeed(reorderAnswers.count() - 1);
    settle();
    // The saving flag drops once the service accepts the order, while the channel reload is still
    // unanswered and the task still running.
    EXPECT_FALSE(state->isSavingChannelOrder());
    // The service lists 9 before 8 here, unlike the state so far, so the check below proves that
    // the reloaded order was taken over.
    answerChannels({ channel(3), channel(1), channel(2), channel(9, false), channel(8, false) });
    testing_support::await(std::move(reorder));
    EXPECT_EQ(recordIDs(state->channels()), (std::vector<qint64> { 3, 1, 2, 9, 8 }));

    // Subscriptions reorder among themselves.
    auto subscriptions = state->reorderChannels({ 8, 9 }, false);
    // With the flag false the ids belong to the subscribed group: 9, 8 becomes 8, 9 while the
    // owned 3, 1, 2 stay as they were.
    EXPECT_EQ(recordIDs(state->channels()), (std::vector<qint64> { 3, 1, 2, 8, 9 }));
    reorderAnswers.succeed(reorderAnswers.count() - 1);
    settle();
    answerChannels({ channel(3), channel(1), channel(2), channel(8, false), channel(9, false) });
    testing_support::await(std::move(subscriptions));
}

TEST_F(EditsTest, ARefusedChannelReorderRestoresThePreviousOrderThenThrows)
{
    loaded();
    auto reorder = state->reorderChannels({ 2, 3, 1 }, true);
    // A channel list read while the order was being saved does not overwrite it.
    auto reading = state->loadChannels();
    // This list lacks channels 3, 8 and 9, so applying it would show at once in the comparison
    // below.
    channelAnswers.succeed(channelAnswers.count() - 1, { channel(1), channel(2) });
    testing_support::await(std::move(reading));
    EXPECT_EQ(recordIDs(state->channels()), (std::vector<qint64> { 2, 3, 1, 8, 9 }));

    // Created after the optimistic change was announced, so it records the notification for the
    // restored order alone.
    NotificationRecorder recorder;
    reorderAnswers.fail(reorderAnswers.count() - 1, APIError::http(409, QStringLiteral("conflict")));
    settle();
    EXPECT_EQ(recordIDs(state->channels()), (std::vector<qint64> { 1, 2, 3, 8, 9 }));
    EXPECT_EQ(recorder.names(), std::vector<QString> { Name::channelsChanged });
    // The old order is already back, but the task holds the error until the reload is answered. A
    // caller that catches the exception therefore finds the lists read again from the service.
    EXPECT_FALSE(reorder.isReady());
    answerChannels({ channel(1), channel(8, false), channel(2), channel(9, false), channel(3) });
    EXPECT_THROW(testing_support::await(std::move(reorder)), APIError);
}

TEST_F(EditsTest, ARefusedFeedReorderRestoresThenReloadsThenThrows)
{
    loaded();
    auto reorder = state->reorderFeeds({ 12, 10, 11 }, 1);
    EXPECT_EQ(recordIDs(state->feedsByChannel().at(1)), (std::vector<qint64> { 12, 10, 11 }));
    // While the order of channel 1 is being saved, its feeds cannot move out and a second reorder
    // of them returns finished without being sent.
    EXPECT_FALSE(state->canMoveFeed(1, 2));
    EXPECT_TRUE(state->reorderFeeds({ 11, 10, 12 }, 1).isReady());

    NotificationRecorder recorder;
    reorderAnswers.fail(reorderAnswers.count() - 1, APIError::http(500, QStringLiteral("no")));
    settle();
    // First the rollback to 10, 11, 12 is visible and announced, then the feeds of channel 1 are
    // requested again. The error comes after that answer.
    EXPECT_EQ(recordIDs(state->feedsByChannel().at(1)), (std::vector<qint64> { 10, 11, 12 }));
    EXPECT_EQ(recorder.names(), std::vector<QString> { Name::channelsChanged });
    EXPECT_EQ(std::get<0>(navigation.feedsCall.calls.back()), 1);
    // The order 10, 12, 11 matches neither the rollback nor the attempted 12, 10, 11, so the final
    // check can be met by the reloaded list alone.
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(10, 1), feed(12, 1), feed(11, 1) });
    EXPECT_THROW(testing_support::await(std::move(reorder)), APIError);
    EXPECT_EQ(recordIDs(state->feedsByChannel().at(1)), (std::vector<qint64> { 10, 12, 11 }));
    EXPECT_TRUE(state->canMoveFeed(1, 2));
}

TEST_F(EditsTest, AReorderOrMoveAnsweredAfterSignOutEndsQuietly)
{
    loaded();
    loadSearches({ savedSearch(1), savedSearch(2) });
    auto channels = state->reorderChannels({ 2, 1, 3 }, true);
    auto feeds = state->reorderFeeds({ 11, 10, 12 }, 1);
    // Channel 2 has no loaded feed list, yet the move is sent: both channels are owned and neither
    // is saving its feed order.
    auto move = state->moveFeed(20, 2, 3);
    auto searches = state->reorderSavedSearches({ 2, 1 });
    // The four requests wait in the order of the calls: channels at 0, feeds at 1, the move at 2
    // and the searches at 3. The answers below rely on these indexes.
    ASSERT_EQ(reorderAnswers.pendingCount(), 4u);
    state->reset();
    // Starts after reset(), so whatever the reset itself announces is not counted and a post from
    // one of the late answers would stand out.
    NotificationRecorder recorder;
    // Three late errors and one late success are given: after a sign-out the errors are swallowed
    // instead of thrown, and the success brings no reload that would need an answer.
    reorderAnswers.fail(0, APIError::http(500, QStringLiteral("late")));
    reorderAnswers.succeed(1);
    reorderAnswers.fail(2, APIError::http(500, QStringLiteral("late")));
    reorderAnswers.fail(3, APIError::http(500, QStringLiteral("late")));
    EXPECT_NO_THROW(testing_support::await(std::move(channels)));
    EXPECT_NO_THROW(testing_support::await(std::move(feeds)));
    EXPECT_NO_THROW(testing_support::await(std::move(move)));
    EXPECT_NO_THROW(testing_support::await(std::move(searches)));
    EXPECT_TRUE(recorder.posts.empty());
    EXPECT_TRUE(state->channels().empty());
    EXPECT_FALSE(state->isSavingChannelOrder());
}

TEST_F(EditsTest, MoveTargetsAreTheOtherOwnedChannels)
{
    loaded();
    // The channel itself is left out, and so are the subscribed 8 and 9. Asking for a subscribed
    // channel such as 8, or for an unknown one such as 4, gives an empty list.
    EXPECT_EQ(recordIDs(state->moveTargets(2)), (std::vector<qint64> { 1, 3 }));
    EXPECT_TRUE(state->moveTargets(8).empty());
    EXPECT_TRUE(state->moveTargets(4).empty());
    // A move needs two different channels that are both owned: 1 to 1 fails on the first rule, 1
    // to 8 and 4 to 1 on the second.
    EXPECT_TRUE(state->canMoveFeed(1, 3));
    EXPECT_FALSE(state->canMoveFeed(1, 1));
    EXPECT_FALSE(state->canMoveFeed(1, 8));
    EXPECT_FALSE(state->canMoveFeed(4, 1));
}

TEST_F(EditsTest, AMovedFeedLeavesItsChannelAndTheSelectionFollowsIt)
{
    loaded();
    show(SidebarSelection::feed(1, 11), page({ 1 }));
    NotificationRecorder recorder;
    auto move = state->moveFeed(11, 1, 2);
    // Channel 2's feeds were never loaded: it stays unloaded.
    EXPECT_EQ(recordIDs(state->feedsByChannel().at(1)), (std::vector<qint64> { 10, 12 }));
    EXPECT_FALSE(state->feedsByChannel().contains(2));
    EXPECT_EQ(recorder.names(), std::vector<QString> { Name::channelsChanged });
    EXPECT_EQ(navigation.moveFeedCall.calls.size(), 1u);

    reorderAnswers.succeed(reorderAnswers.count() - 1);
    settle();
    // The selection now names the new channel with the same feed, although the reloads have not
    // been answered yet.
    EXPECT_EQ(state->selection(), SidebarSelection::feed(2, 11));
    // Both channels and every feed are read again, in that order.
    const size_t before = navigation.feedsCall.calls.size();
    // Each answer releases the next request: channel 1 as the source, then channel 2 as the
    // target, then the list of all feeds, recorded as nullopt.
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(10, 1), feed(12, 1) });
    settle();
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(11, 2) });
    settle();
    feedAnswers.succeed(feedAnswers.count() - 1, {});
    testing_support::await(std::move(move));
    std::vector<std::optional<qint64>> reloads;
    for (size_t i = before - 1; i < navigation.feedsCall.calls.size(); ++i)
        reloads.push_back(std::get<0>(navigation.feedsCall.calls[i]));
    EXPECT_EQ(reloads, (std::vector<std::optional<qint64>> { 1, 2, std::nullopt }));
    EXPECT_EQ(recordIDs(state->feedsByChannel().at(2)), std::vector<qint64> { 11 });

    // Into a loaded channel the feed is appended as it was; a refusal reloads both and throws.
    auto back = state->moveFeed(11, 2, 1);
    EXPECT_EQ(recordIDs(state->feedsByChannel().at(1)), (std::vector<qint64> { 10, 12, 11 }));
    reorderAnswers.fail(reorderAnswers.count() - 1, APIError::http(403, QStringLiteral("no")));
    settle();
    // After a refusal the source channel 2 is read again before the target channel 1. The task
    // then throws without waiting for a list of all feeds.
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(11, 2) });
    settle();
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(10, 1), feed(12, 1) });
    EXPECT_THROW(testing_support::await(std::move(back)), APIError);
    EXPECT_EQ(recordIDs(state->feedsByChannel().at(1)), (std::vector<qint64> { 10, 12 }));
    // The refused move leaves the selection on channel 2, where the feed still is.
    EXPECT_EQ(state->selection(), SidebarSelection::feed(2, 11));
}

TEST_F(EditsTest, NoFeedMovesIntoOrOutOfAChannelWhoseOrderIsSaving)
{
    loaded();
    // Channel 2 is loaded too, so the copied lists below would reveal a feed taken from or added
    // to either side.
    loadChannelFeeds(2, { feed(20, 2) });
    auto reorder = state->reorderFeeds({ 12, 11, 10 }, 1);
    ASSERT_TRUE(state->isSavingFeedOrder(1));
    // A copy of the lists as they stand with the new order applied, for comparison after the two
    // rejected moves.
    const auto lists = state->feedsByChannel();
    struct Case {
        const char* name;
        qint64 feed;
        qint64 from;
        qint64 to;
    };
    // One saving channel blocks both directions: channel 1 is the target in the first case and the
    // source in the second. Such a move returns finished, sends nothing and leaves both lists
    // alone.
    for (const Case& test : { Case { "into it", 20, 2, 1 }, Case { "out of it", 10, 1, 2 } }) {
        SCOPED_TRACE(test.name);
        EXPECT_FALSE(state->canMoveFeed(test.from, test.to));
        EXPECT_TRUE(state->moveFeed(test.feed, test.from, test.to).isReady());
    }
    EXPECT_TRUE(navigation.moveFeedCall.calls.empty());
    EXPECT_EQ(state->feedsByChannel(), lists);

    reorderAnswers.succeed(reorderAnswers.count() - 1);
    settle();
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(12, 1), feed(11, 1), feed(10, 1) });
    testing_support::await(std::move(reorder));
    // The lock ends with the save, so the direction refused above is allowed again.
    EXPECT_TRUE(state->canMoveFeed(2, 1));
}

TEST_F(EditsTest, AChannelListAskedForBeforeAReorderDoesNotUndoIt)
{
    loaded();
    auto stale = state->loadChannels();
    // Kept by index, because the accepted reorder sends a channel request of its own and count() -
    // 1 would then name that one.
    const size_t staleAnswer = channelAnswers.count() - 1;
    auto reorder = state->reorderChannels({ 3, 1, 2 }, true);
    reorderAnswers.succeed(reorderAnswers.count() - 1);
    settle();
    // Saving has ended, so the flag can no longer protect the order. The late list has to be
    // recognised as one requested before the reorder.
    ASSERT_FALSE(state->isSavingChannelOrder());

    // The list asked for before the reorder arrives after it ended, in the old order.
    channelAnswers.succeed(staleAnswer, { channel(1), channel(2), channel(3), channel(8, false), channel(9, false) });
    testing_support::await(std::move(stale));
    EXPECT_EQ(recordIDs(state->channels()), (std::vector<qint64> { 3, 1, 2, 8, 9 }));

    // The reload requested after the reorder is the newest one and is accepted, so the task can
    // finish.
    answerChannels({ channel(3), channel(1), channel(2), channel(8, false), channel(9, false) });
    testing_support::await(std::move(reorder));
    EXPECT_EQ(recordIDs(state->channels()), (std::vector<qint64> { 3, 1, 2, 8, 9 }));
}

TEST_F(EditsTest, RemovingTheSelectedFeedSelectsItsChannel)
{
    loaded();
    // The selection names feed 11 without a channel, so the channel selected afterwards comes from
    // the second argument of removeFeed.
    show(SidebarSelection::feed(std::nullopt, 11), page({ 1 }));
    auto removal = state->removeFeed(feed(11, 1), 1);
    transport->answerData(QStringLiteral("/feeds/11/channels/1"), "null");
    settle();
    // The selection has already left the feed while the reloads of the channel's feeds and of all
    // feeds are still to be answered.
    EXPECT_EQ(state->selection(), SidebarSelection::channel(1));
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(10, 1) });
    settle();
    feedAnswers.succeed(feedAnswers.count() - 1, {});
    testing_support::await(std::move(removal));
    EXPECT_EQ(recordIDs(state->feedsByChannel().at(1)), std::vector<qint64> { 10 });

    // A refusal changes nothing.
    auto refused = state->removeFeed(feed(10, 1), 1);
    transport->answer(QStringLiteral("/feeds/10/channels/1"), 403, R"({"message": "no"})");
    // No feed answers are given here: the refusal reaches the caller without a reload.
    EXPECT_THROW(testing_support::await(std::move(refused)), APIError);
    EXPECT_EQ(state->selection(), SidebarSelection::channel(1));
}

TEST_F(EditsTest, DeletingTheSelectedChannelOrItsFeedSelectsTheFrontPage)
{
    struct Case {
        const char* name;
        SidebarSelection selection;
        SidebarSelection after;
    };
    // Only a selection that names channel 2 falls back to the front page. Feed 20 chosen without a
    // channel stays selected, since it may be shown independently of the deleted one.
    const std::vector<Case> cases {
        { "the channel", SidebarSelection::channel(2), SidebarSelection::frontPage() },
        { "a feed in it", SidebarSelection::feed(2, 20), SidebarSelection::frontPage() },
        { "a feed without a channel", SidebarSelection::feed(std::nullopt, 20), SidebarSelection::feed(std::nullopt, 20) },
        { "another channel", SidebarSelection::channel(3), SidebarSelection::channel(3) },
    };
    // Loaded once for all cases. From the second case on channel 2 is no longer listed, but
    // deleteChannel takes a record and still sends its request.
    loaded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.selection, page({ 1 }));
        auto deletion = state->deleteChannel(channel(2));
        transport->answerData(QStringLiteral("/channels/2"), "null");
        settle();
        EXPECT_EQ(state->selection(), c.after);
        answerChannels({ channel(1), channel(3) });
        testing_support::await(std::move(deletion));
    }
}

TEST_F(EditsTest, CreatingOrSubscribingSelectsTheChannelAfterReloading)
{
    loaded();
    auto creation = state->createChannel(QStringLiteral("New"), QStringLiteral("About"), true);
    transport->answerData(QStringLiteral("/channels"), R"({"id": 12, "name": "New", "is_owner": true})");
    settle();
    // The service has answered with id 12, but the selection waits for the channel list, so the
    // new channel is already listed when it becomes selected.
    EXPECT_NE(state->selection(), SidebarSelection::channel(12));
    answerChannels({ channel(1), channel(12) });
    testing_support::await(std::move(creation));
    EXPECT_EQ(state->selection(), SidebarSelection::channel(12));

    auto subscription = state->subscribeChannel(channel(30, false));
    transport->answerData(QStringLiteral("/channels/30/subscribe"), "null");
    settle();
    answerChannels({ channel(1), channel(12), channel(30, false) });
    testing_support::await(std::move(subscription));
    EXPECT_EQ(state->selection(), SidebarSelection::channel(30));

    // An update reloads without touching the selection.
    auto update = state->updateChannel(channel(1), QStringLiteral("Renamed"), QString(), false);
    transport->answerData(QStringLiteral("/channels/1"), "null");
    settle();
    answerChannels({ channel(1, true, QStringLiteral("Renamed")), channel(12), channel(30, false) });
    testing_support::await(std::move(update));
    EXPECT_EQ(state->selection(), SidebarSelection::channel(30));
    // The title still comes from the selected channel 30, while channel 1 carries its new name
    // from the reloaded list.
    EXPECT_EQ(state->listTitle(), "Channel 30");
    EXPECT_EQ(state->channel(1)->name, "Renamed");
}

TEST_F(EditsTest, AChannelCreatedAfterSignOutSelectsNothing)
{
    loaded();
    auto creation = state->createChannel(QStringLiteral("New"), QString(), false);
    state->reset();
    transport->answerData(QStringLiteral("/channels"), R"({"id": 12, "name": "New"})");
    testing_support::await(std::move(creation));
    settle();
    EXPECT_EQ(state->selection(), SidebarSelection::frontPage());
    // The single request is the one made by loaded(): the late answer neither reloads the channels
    // nor opens a list of posts.
    EXPECT_EQ(navigation.channelsCall.calls.size(), 1u);
    EXPECT_TRUE(postsAPI.postsCall.calls.empty());
}

TEST_F(EditsTest, AnAddedFeedReloadsItsChannelAllFeedsAndTheList)
{
    loaded();
    show(SidebarSelection::channel(1), page({ 1 }));
    auto adding = state->addFeed(QStringLiteral("https://example.test/new.xml"), 1, true);
    // With the last argument true the feed goes to the private path, and it is sent exactly once.
    const auto sent = transport->sentTo(QStringLiteral("/feeds/private"));
    ASSERT_EQ(sent.size(), 1u);
    transport->answerData(QStringLiteral("/feeds/private"), R"({"id": 13, "channel_id": 1})");
    settle();
    // The pause may fail; the reloads go on.
    pauses.fail(pauses.count() - 1, CancelledError());
    settle();
    // The answers follow the order of the reloads: the feeds of channel 1, then all feeds, then
    // the shown page of posts. Each settle() is needed to let the next request go out.
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(10, 1), feed(13, 1) });
    settle();
    feedAnswers.succeed(feedAnswers.count() - 1, { feed(13, 1) });
    settle();
    answerPage(page({ 2, 1 }));
    testing_support::await(std::move(adding));
    EXPECT_EQ(recordIDs(state->feedsByChannel().at(1)), (std::vector<qint64> { 10, 13 }));
    // The full list held nothing else in this answer, so 13 stands alone: a reload replaces the
    // list instead of merging into it.
    EXPECT_EQ(recordIDs(state->allFeeds()), std::vector<qint64> { 13 });
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 2, 1 }));
}

TEST_F(EditsTest, SavedSearchesFollowTheirEdits)
{
    loadSearches({ savedSearch(1), savedSearch(2) });
    NotificationRecorder recorder;
    // The same searches arrive again, and a list equal to the one held is not announced.
    loadSearches({ savedSearch(1), savedSearch(2) });
    EXPECT_TRUE(recorder.posts.empty());

    // Created: listed at the end and selected.
    auto creation = state->createSavedSearch(QStringLiteral("rust"), ArticleSearchFilters());
    savedSearchAnswers.succeed(savedSearchAnswers.count() - 1, savedSearch(3, QStringLiteral("rust")));
    testing_support::await(std::move(creation));
    EXPECT_EQ(state->savedSearches().back().query, "rust");
    EXPECT_EQ(state->selection(), SidebarSelection::savedSearch(3, std::nullopt));
    EXPECT_EQ(state->listTitle(), "rust");

    // The same query: the record is replaced, the list stays.
    state->setSelection(SidebarSelection::savedSearch(3, 40));
    settle();
    // Counted after settle(), so the posts requested for the narrowing to feed 40 are included and
    // any further request can be blamed on the update.
    const size_t requests = postsAPI.postsCall.calls.size();
    // Same id and query as the stored record but a different last value, so the comparison below
    // shows that the record was replaced.
    SavedSearch counted = savedSearch(3, QStringLiteral("rust"), 2);
    auto same = state->updateSavedSearch(3, QStringLiteral("rust"));
    savedSearchAnswers.succeed(savedSearchAnswers.count() - 1, counted);
    testing_support::await(std::move(same));
    settle();
    EXPECT_EQ(state->savedSearches().back(), counted);
    EXPECT_EQ(postsAPI.postsCall.calls.size(), requests);
    EXPECT_EQ(state->selection(), SidebarSelection::savedSearch(3, 40));

    // A new query drops the feed narrowing and reloads the feeds with matches.
    auto changed = state->updateSavedSearch(3, QStringLiteral("rust lang"));
    savedSearchAnswers.succeed(savedSearchAnswers.count() - 1, savedSearch(3, QStringLiteral("rust lang")));
    settle();
    EXPECT_EQ(state->selection(), SidebarSelection::savedSearch(3, std::nullopt));
    savedSearchFeedAnswers.succeed(savedSearchFeedAnswers.count() - 1, {});
    testing_support::await(std::move(changed));
    // This counts over the whole test, so the requests of the earlier steps are included.
    EXPECT_EQ(savedSearchAPI.savedSearchFeedsCall.calls.size(), 2u);

    // Deleted while selected: the front page.
    auto deletion = state->deleteSavedSearch(3);
    // A deletion is answered through the queue used for reorders, so count() - 1 is right while no
    // reorder is pending.
    reorderAnswers.succeed(reorderAnswers.count() - 1);
    testing_support::await(std::move(deletion));
    EXPECT_EQ(state->savedSearches().size(), 2u);
    EXPECT_EQ(state->selection(), SidebarSelection::frontPage());
}

TEST_F(EditsTest, ACreatedSavedSearchThatAReloadAlreadyListedIsListedOnce)
{
    loadSearches({ savedSearch(1) });
    auto creation = state->createSavedSearch(QStringLiteral("rust"), ArticleSearchFilters());
    // This reload lands between the creation request and its answer, so the state already holds id
    // 3 when the created record arrives. The record must replace that entry, not be appended.
    loadSearches({ savedSearch(1), savedSearch(3, QStringLiteral("rust")) });
    savedSearchAnswers.succeed(savedSearchAnswers.count() - 1, savedSearch(3, QStringLiteral("rust"), 4));
    testing_support::await(std::move(creation));
    ASSERT_EQ(state->savedSearches().size(), 2u);
    EXPECT_EQ(state->savedSearches().back(), savedSearch(3, QStringLiteral("rust"), 4)) << "the created record wins";
    EXPECT_EQ(state->selection(), SidebarSelection::savedSearch(3, std::nullopt));
}

TEST_F(EditsTest, ARefusedSavedSearchReorderTakesTheServicesOrder)
{
    loadSearches({ savedSearch(1), savedSearch(2), savedSearch(3) });
    auto reorder = state->reorderSavedSearches({ 3, 1, 2 });
    EXPECT_EQ(state->savedSearches()[0].id, 3);
    EXPECT_TRUE(state->reorderSavedSearches({ 2, 1, 3 }).isReady());
    // A list read meanwhile does not overwrite the order being saved.
    loadSearches({ savedSearch(1), savedSearch(2), savedSearch(3) });
    EXPECT_EQ(state->savedSearches()[0].id, 3);

    reorderAnswers.fail(reorderAnswers.count() - 1, APIError::http(500, QStringLiteral("no")));
    settle();
    // The order 2, 1, 3 differs from the original 1, 2, 3 and from the attempted 3, 1, 2, so
    // finding 2 in front proves that the reloaded list was taken.
    savedSearchListAnswers.succeed(savedSearchListAnswers.count() - 1,
        SavedSearchList { { savedSearch(2), savedSearch(1), savedSearch(3) } });
    EXPECT_THROW(testing_support::await(std::move(reorder)), APIError);
    EXPECT_EQ(state->savedSearches()[0].id, 2);
    EXPECT_FALSE(state->isSavingSavedSearchOrder());
}

TEST_F(EditsTest, TheListTitleNamesTheSelection)
{
    loaded();
    loadSearches({ savedSearch(4, QStringLiteral("swift")) });
    struct Case {
        SidebarSelection selection;
        QString title;
    };
    // Known ids give the record's own name or query, and the unknown 99 and 5 give a general word.
    // The title is worked out from the selection and the lists held, so nothing needs to be
    // answered before it is read.
    const std::vector<Case> cases {
        { SidebarSelection::channel(2), "Channel 2" },
        { SidebarSelection::channel(99), "Channel" },
        { SidebarSelection::feed(1, 11), "Feed 11" },
        { SidebarSelection::feed(std::nullopt, 99), "Feed" },
        { SidebarSelection::savedSearch(4, std::nullopt), "swift" },
        { SidebarSelection::savedSearch(5, std::nullopt), "Saved search" },
        { SidebarSelection::frontPage(), "Your front page" },
        { SidebarSelection::latest(), "Latest posts" },
        { SidebarSelection::bookmarks(), "Bookmarks" },
        { SidebarSelection::bookmarkSite("site"), "Bookmarks" },
        { SidebarSelection::highlights(std::nullopt), "Highlights" },
    };
    for (const Case& c : cases) {
        state->setSelection(c.selection);
        EXPECT_EQ(state->listTitle(), c.title);
    }
}

} // namespace
