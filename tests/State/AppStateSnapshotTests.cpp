/*
 * Follows the startup snapshot through its life: what a signed-in user loaded is written to disk
 * for their scope, a new state reads it back before its first request, and a sign-out removes it.
 * Tests change the scope to stand for another user or for nobody, and call makeState to act out a
 * restart with the disk left as it was. The last test checks that answers arriving after a
 * sign-out don't bring anything back.
 */
#include "AppStateFixture.h"

#include <QFile>

namespace {

using namespace state_testing;
namespace Name = NotificationName;

// The tests rely on the exact numbers set up here: two channels, two feeds, one channel with its
// own feed list, and one request each for posts and for channels.
class SnapshotTest : public AppStateTest {
protected:
    // A signed-in session that loaded its channels, feeds and front page, with one post read.
    void useTheService()
    {
        loadNavigation({ channel(5), channel(6, false) }, { feed(40, 5), feed(41, 6) });
        loadChannelFeeds(5, { feed(40, 5) });
        FeedItemsPage front = page({ 3, 2, 1 }, QStringLiteral("n"), true, { 2 });
        FrontTopChannel top;
        top.id = 5;
        front.topChannels = { top };
        show(SidebarSelection::frontPage(), front);
        // Read, but not on the front page: not worth keeping.
        state->openArticle(post(99));
        state->closeArticle();
    }
};

TEST_F(SnapshotTest, WhatTheUserSawIsWrittenForTheirScope)
{
    useTheService();
    const std::optional<StartupCache::Snapshot> snapshot = written();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->scope, userScope());
    EXPECT_EQ(snapshot->channels, state->channels());
    EXPECT_EQ(snapshot->allFeeds, state->allFeeds());
    EXPECT_EQ(snapshot->feedsByChannel, state->feedsByChannel());
    EXPECT_EQ(recordIDs(*snapshot->frontPageItems), (std::vector<qint64> { 3, 2, 1 }));
    EXPECT_EQ(snapshot->readItemIDs, QSet<qint64> { 2 });
    EXPECT_EQ(snapshot->frontPageTopChannels->size(), 1u);
}

TEST_F(SnapshotTest, NothingIsWrittenWhileSignedOut)
{
    scope = std::nullopt;
    useTheService();
    // The scope is back before the look at the disk, so a missing snapshot can't be put down to
    // being signed out at that moment.
    scope = userScope();
    EXPECT_FALSE(written());
    EXPECT_FALSE(QFile::exists(snapshotPath()));
}

TEST_F(SnapshotTest, ARestartShowsTheSnapshotOfTheSameUserBeforeAnyRequest)
{
    useTheService();
    ASSERT_TRUE(written());
    // The new state starts empty, but the recorded calls stay. The counts of 1 below are therefore
    // the requests of useTheService, and the restore added none.
    makeState();
    NotificationRecorder recorder;
    state->restoreStartupCache();
    EXPECT_EQ(recorder.names(), (std::vector<QString> { Name::channelsChanged, Name::itemsChanged }));
    EXPECT_EQ(state->channels().size(), 2u);
    EXPECT_EQ(state->allFeeds().size(), 2u);
    EXPECT_EQ(state->feedsByChannel().size(), 1u);
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 3, 2, 1 }));
    EXPECT_TRUE(state->isRead(2));
    EXPECT_EQ(state->frontPageTopChannels().size(), 1u);
    EXPECT_TRUE(postsAPI.postsCall.calls.size() == 1u && navigation.channelsCall.calls.size() == 1u);

    // Loading everything keeps the restored page and only checks it.
    const QUuid session = state->itemsSessionID();
    auto everything = state->loadEverything();
    settle();
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 3, 2, 1 }));
    EXPECT_FALSE(state->isLoadingItems());
    EXPECT_EQ(state->itemsSessionID(), session);
    // Post 4 is new, yet the restored rows stay: the answer makes it pending and doesn't replace
    // the list.
    answerPage(page({ 4, 3, 2, 1 }));
    EXPECT_TRUE(state->hasPendingPosts());
    // loadEverything has started other requests as well, and they are ended here so that the await
    // below can finish.
    transport->cancelPending();
    channelAnswers.cancelPending();
    savedSearchListAnswers.cancelPending();
    testing_support::await(std::move(everything));
}

TEST_F(SnapshotTest, ASnapshotOfAnotherUserServerOrIssuerIsNotRestored)
{
    useTheService();
    ASSERT_TRUE(written());
    // Each scope differs from the stored one in a single part, the user, the server or the issuer,
    // so leaving out one comparison would fail a round.
    for (const StartupCache::Scope& other : { userScope(QStringLiteral("user-2")),
             StartupCache::Scope { QUrl("https://other.test/"), userScope().issuer, "user-1" },
             StartupCache::Scope { userScope().server, QUrl("https://auth.other.test"), "user-1" } }) {
        scope = other;
        makeState();
        state->restoreStartupCache();
        EXPECT_TRUE(state->channels().empty());
        EXPECT_TRUE(state->items().empty());
    }
    scope = std::nullopt;
    makeState();
    state->restoreStartupCache();
    EXPECT_TRUE(state->channels().empty());
}

TEST_F(SnapshotTest, TheRestoreHappensOnceAndOnlyOnTheFrontPage)
{
    useTheService();
    makeState();
    // With another list selected the restore brings back nothing at all, not even the channels.
    state->setSelection(SidebarSelection::latest());
    state->restoreStartupCache();
    EXPECT_TRUE(state->channels().empty());

    // A front page already in memory stays; channels and feeds still come from disk.
    makeState();
    // Without a scope, showing post 7 writes nothing, so the snapshot on disk still has the two
    // channels restored below.
    scope = std::nullopt;
    show(SidebarSelection::frontPage(), page({ 7 }));
    scope = userScope();
    state->restoreStartupCache();
    EXPECT_EQ(state->channels().size(), 2u);
    EXPECT_EQ(recordIDs(state->items()), std::vector<qint64> { 7 });

    NotificationRecorder recorder;
    state->restoreStartupCache();
    EXPECT_TRUE(recorder.posts.empty());
}

// reset moves the selection from channel 5 to the front page, but unlike a choice by the user this
// must not request posts: the count taken before has to hold after settle.
TEST_F(SnapshotTest, SignOutEmptiesEverythingAndForgetsTheSelection)
{
    useTheService();
    show(SidebarSelection::channel(5), page({ 50 }));
    state->setSelectedItemID(50);
    const size_t requests = postsAPI.postsCall.calls.size();
    const QUuid session = state->itemsSessionID();

    NotificationRecorder recorder;
    state->reset();
    settle();
    // The next account must not be asked for this one's channel.
    EXPECT_EQ(state->selection(), SidebarSelection::frontPage());
    EXPECT_EQ(state->homeSelection(), SidebarSelection::frontPage());
    EXPECT_EQ(postsAPI.postsCall.calls.size(), requests);
    EXPECT_FALSE(state->selectedItemID());
    EXPECT_TRUE(state->channels().empty());
    EXPECT_TRUE(state->allFeeds().empty());
    EXPECT_TRUE(state->feedsByChannel().empty());
    EXPECT_TRUE(state->items().empty());
    EXPECT_TRUE(state->readItemIDs().isEmpty());
    EXPECT_FALSE(state->cachedFrontPageItems());
    EXPECT_FALSE(state->profile());
    EXPECT_NE(state->itemsSessionID(), session);
    EXPECT_FALSE(written());
    EXPECT_FALSE(QFile::exists(snapshotPath()));
    EXPECT_EQ(recorder.lastObject(Name::profileChanged).value<QObject*>(), state.get());
    const std::vector<QString> names = recorder.names();
    // Compares the last four names and their order; the test doesn't fix the order of those before
    // them.
    const std::vector<QString> last(names.end() - 4, names.end());
    EXPECT_EQ(last, (std::vector<QString> { Name::selectionChanged, Name::channelsChanged, Name::savedSearchesChanged,
                        Name::itemsChanged }));
}

// Five requests are open when reset runs: channels, profile, saved searches, the posts of channel
// 5 and the creation of a channel. All are then answered with success, so whatever appears in the
// state got there after the sign-out.
TEST_F(SnapshotTest, AnswersInFlightAtSignOutAreDropped)
{
    auto channels = state->loadChannels();
    auto profile = state->loadProfile();
    auto searches = state->loadSavedSearches();
    select(SidebarSelection::channel(5));
    auto created = state->createChannel(QStringLiteral("New"), QString(), false);
    state->reset();

    // Starts after reset, so the notifications of the sign-out itself are left out and a single
    // one from a late answer fails the test.
    NotificationRecorder recorder;
    channelAnswers.succeed(0, { channel(5) });
    transport->answerData(QStringLiteral("/user"), R"({"id": 1})");
    savedSearchListAnswers.succeed(0, SavedSearchList { { savedSearch(7) } });
    pageAnswers.succeed(0, page({ 1 }));
    transport->answerData(QStringLiteral("/channels"), R"({"id": 12, "name": "New"})");
    testing_support::await(std::move(channels));
    testing_support::await(std::move(profile));
    testing_support::await(std::move(searches));
    testing_support::await(std::move(created));
    settle();
    EXPECT_TRUE(state->channels().empty());
    EXPECT_FALSE(state->profile());
    EXPECT_TRUE(state->savedSearches().empty());
    EXPECT_TRUE(state->items().empty());
    EXPECT_EQ(state->selection(), SidebarSelection::frontPage());
    EXPECT_TRUE(recorder.posts.empty());
    // Nothing was asked of the service after the sign-out.
    EXPECT_EQ(navigation.channelsCall.calls.size(), 1u);
}

} // namespace
