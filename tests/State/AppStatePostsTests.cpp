/*
 * Tests the check that looks for newer posts behind a shown list, and the refresh the user asks
 * for. A check takes the current time as an argument, so the spacing rules can be tried without a
 * real wait. It may pause first, then it asks for a first page and sets newer posts aside as
 * pending until loadNewPosts puts them into the list. Pauses and pages are held until the test
 * answers them, so they have to be completed in that order before the check is awaited.
 */
#include "AppStateFixture.h"

#include "Networking/APIError.h"

namespace {

using namespace state_testing;
namespace Name = NotificationName;

// checkAt answers the newest pause and the newest page request by index, so a test that starts a
// check itself has to finish or cancel it before calling checkAt again.
class NewPostsTest : public AppStateTest {
protected:
    // A moment well after every real clock reading of the test, so that checks run.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(3600);

    // Runs a check at `now`; its request for the first page gets `fresh`. False when the
    // check returned at once, without a pause or a request.
    bool checkAt(const QDateTime& now, const FeedItemsPage& fresh)
    {
        auto check = state->checkForNewPosts(now);
        if (check.isReady())
            return false;
        // A check that pauses has not sent its request yet, so the pause must end before there is
        // a page to answer. One that doesn't pause goes straight on to the answer below.
        if (pauses.pendingCount() > 0) {
            pauses.succeed(pauses.count() - 1);
            settle();
        }
        pageAnswers.succeed(pageAnswers.count() - 1, fresh);
        testing_support::await(std::move(check));
        return true;
    }

    // A channel list of posts 5, 4, 3 that a check at `start` has looked at.
    void showChannel()
    {
        show(SidebarSelection::channel(5), page({ 5, 4, 3 }, QStringLiteral("c3"), true));
        // The same posts again leave nothing pending; the call is there to set the check time to
        // `start`, from which the tests count their seconds.
        checkAt(start, page({ 5, 4, 3 }));
    }
};

TEST_F(NewPostsTest, ChecksAreSpacedThirtySecondsOnListsAndTenMinutesOnTheFrontPage)
{
    showChannel();
    EXPECT_FALSE(checkAt(start.addMSecs(29'900), page({ 5 })));
    EXPECT_TRUE(checkAt(start.addSecs(30), page({ 5 })));

    show(SidebarSelection::frontPage(), page({ 2, 1 }));
    checkAt(start, page({ 2, 1 }));
    EXPECT_FALSE(checkAt(start.addSecs(599), page({ 2, 1 })));
    EXPECT_TRUE(checkAt(start.addSecs(600), page({ 2, 1 })));
}

// The refresh names the channel of the selection, so feed 40 within channel 5 asks for 5, and feed
// 40 alone names no channel. A saved search sends no refresh but still pauses once.
TEST_F(NewPostsTest, AListCheckAsksForARefreshAndPausesFirst)
{
    struct Case {
        const char* name;
        SidebarSelection selection;
        std::vector<std::optional<qint64>> refreshes;
    };
    const std::vector<Case> cases {
        { "channel", SidebarSelection::channel(5), { 5 } },
        { "feed in a channel", SidebarSelection::feed(5, 40), { 5 } },
        { "feed alone", SidebarSelection::feed(std::nullopt, 40), { std::nullopt } },
        { "latest", SidebarSelection::latest(), { std::nullopt } },
        { "saved search: no refresh", SidebarSelection::savedSearch(2, std::nullopt), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.selection, page({ 1 }));
        postsAPI.refreshFeedsCall.calls.clear();
        const size_t pausesBefore = pauses.count();
        EXPECT_TRUE(checkAt(start, page({ 1 })));
        EXPECT_EQ(pauses.count(), pausesBefore + 1);
        std::vector<std::optional<qint64>> refreshes;
        for (const auto& call : postsAPI.refreshFeedsCall.calls)
            refreshes.push_back(std::get<0>(call));
        EXPECT_EQ(refreshes, c.refreshes);
    }
}

// The refresh request holds a token of its own that follows the token of the check. It has to turn
// cancelled together with the check, while the pause is still running.
TEST_F(NewPostsTest, TheRefreshRequestEndsWithTheCheck)
{
    showChannel();
    postsAPI.refreshFeedsCall.calls.clear();
    CancellationToken check;
    auto running = state->checkForNewPosts(start.addSecs(60), check);
    ASSERT_EQ(postsAPI.refreshFeedsCall.calls.size(), 1u);
    const CancellationToken request = std::get<1>(postsAPI.refreshFeedsCall.calls[0]);
    EXPECT_FALSE(request.isCancelled());
    check.cancel();
    EXPECT_TRUE(request.isCancelled());
    pauses.cancelPending();
    testing_support::await(std::move(running));
}

// A ready future means the check was turned down. `later` is 60 seconds after the last check, so
// the spacing of 30 seconds can't be the reason.
TEST_F(NewPostsTest, NothingIsCheckedWhileTheListIsBusyOrNotShown)
{
    showChannel();
    const QDateTime later = start.addSecs(60);

    state->setSelectedItemID(4);
    EXPECT_TRUE(state->checkForNewPosts(later).isReady());
    state->closeArticle();

    auto running = state->checkForNewPosts(later);
    EXPECT_FALSE(running.isReady());
    EXPECT_TRUE(state->checkForNewPosts(later).isReady());
    EXPECT_EQ(pauses.pendingCount(), 1u);
    pauses.cancelPending();
    testing_support::await(std::move(running));

    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_TRUE(state->checkForNewPosts(later, cancelled).isReady());

    // Right after a change of selection, and while the new list loads, there is nothing to check.
    state->setSelection(SidebarSelection::channel(6));
    EXPECT_TRUE(state->checkForNewPosts(later).isReady());
    settle();
    ASSERT_TRUE(state->isLoadingItems());
    EXPECT_TRUE(state->checkForNewPosts(later).isReady());

    // Collections are never checked.
    state->setSelection(SidebarSelection::bookmarks());
    settle();
    EXPECT_TRUE(state->checkForNewPosts(later).isReady());
    // One pause belongs to showChannel and one to the check that ran, so none of the refused calls
    // started another.
    EXPECT_EQ(pauses.count(), 2u);
}

// The second check brings 8, 7, 6, 5, of which 5 is listed, so 8, 7 and 6 go on top of 5, 4, 3.
// Read marks add up over the checks: 6 was marked by the first page and 8 by the second. The
// checked pages have no cursor, so hasMore still rests on c3 from the list.
TEST_F(NewPostsTest, NewerPostsArePrependedWithoutDoubles)
{
    showChannel();
    NotificationRecorder recorder;
    checkAt(start.addSecs(30), page({ 7, 6, 5, 4 }, std::nullopt, false, { 6 }));
    EXPECT_TRUE(state->hasPendingPosts());
    EXPECT_EQ(recorder.count(Name::newPostsChanged), 1u);
    // The list itself waits for the user.
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 5, 4, 3 }));

    checkAt(start.addSecs(60), page({ 8, 7, 6, 5 }, std::nullopt, false, { 8 }));
    recorder.clear();
    const QUuid session = state->itemsSessionID();
    state->loadNewPosts();
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 8, 7, 6, 5, 4, 3 }));
    EXPECT_TRUE(state->isRead(6));
    EXPECT_TRUE(state->isRead(8));
    EXPECT_NE(state->itemsSessionID(), session);
    EXPECT_FALSE(state->hasPendingPosts());
    // The cursor of the list stays.
    EXPECT_TRUE(state->hasMore());
    EXPECT_EQ(recorder.names(), (std::vector<QString> { Name::newPostsChanged, Name::loadingChanged, Name::itemsChanged,
                                    Name::newPostsLoaded }));

    // The posts put on top count as listed for the next page.
    auto more = state->loadMoreItems();
    answerPage(page({ 7, 2 }, QStringLiteral("c4"), true));
    testing_support::await(std::move(more));
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 8, 7, 6, 5, 4, 3, 2 }));
}

// Neither 9 nor 8 is in 5, 4, 3, so there may be posts in between that were not fetched. Putting
// the page on top would hide that gap, so it replaces the list, and hasMore follows the new page.
TEST_F(NewPostsTest, APageWithNothingInCommonReplacesTheList)
{
    showChannel();
    checkAt(start.addSecs(30), page({ 9, 8 }, std::nullopt, false));
    ASSERT_TRUE(state->hasPendingPosts());
    state->loadNewPosts();
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 9, 8 }));
    EXPECT_FALSE(state->hasMore());
}

// Post 5 heads the page and is listed, so nothing newer is found, and 7 from the earlier check
// stays pending. The refusal at 89 seconds proves the new check time: it is 29 seconds after the
// check at 60, but 59 after the one at 30.
TEST_F(NewPostsTest, APageStartingWithAListedPostChangesNothingButTheCheckTime)
{
    showChannel();
    checkAt(start.addSecs(30), page({ 7, 5 }));
    NotificationRecorder recorder;
    EXPECT_TRUE(checkAt(start.addSecs(60), page({ 5, 4 })));
    EXPECT_TRUE(recorder.posts.empty());
    EXPECT_TRUE(state->hasPendingPosts());
    // The check time moved on.
    EXPECT_FALSE(checkAt(start.addSecs(89), page({ 5 })));
}

// The check at 31 seconds runs because the last one that succeeded was at 0. Had the failure at 30
// counted, just 1 second would have passed.
TEST_F(NewPostsTest, AFailedCheckKeepsTheCheckTime)
{
    showChannel();
    auto check = state->checkForNewPosts(start.addSecs(30));
    settle();
    pauses.succeed(pauses.count() - 1);
    settle();
    pageAnswers.fail(pageAnswers.count() - 1, APIError::transport(QStringLiteral("offline")));
    testing_support::await(std::move(check));
    EXPECT_FALSE(state->hasPendingPosts());
    EXPECT_TRUE(checkAt(start.addSecs(31), page({ 6, 5 })));
    EXPECT_TRUE(state->hasPendingPosts());
}

// The selection changes while the check is in its pause. The check has to notice this when the
// pause ends and stop before its request, or posts could end up pending for the wrong list.
TEST_F(NewPostsTest, ACheckOverlappedByAnotherSelectionIsDropped)
{
    showChannel();
    auto check = state->checkForNewPosts(start.addSecs(30));
    settle();
    state->setSelection(SidebarSelection::channel(6));
    pauses.succeed(pauses.count() - 1);
    testing_support::await(std::move(check));
    settle();
    // Only the new list's first page was asked for.
    EXPECT_EQ(std::get<0>(postsAPI.postsCall.calls.back()), SidebarSelection::channel(6));
    EXPECT_FALSE(state->hasPendingPosts());

    // A pause that fails ends the check.
    answerPage(page({ 60 }));
    auto cancelledPause = state->checkForNewPosts(start.addSecs(60));
    settle();
    const size_t requests = postsAPI.postsCall.calls.size();
    pauses.fail(pauses.count() - 1, CancelledError());
    testing_support::await(std::move(cancelledPause));
    EXPECT_EQ(postsAPI.postsCall.calls.size(), requests);
}

// On the front page the order counts too. The page 3, 2, 1 matches what is shown, so it confirms
// the list and updates the top channels. The page 2, 3, 1 has the same posts in another order, so
// it becomes pending and then replaces both the list and the cached copy.
TEST_F(NewPostsTest, TheFrontPageIsConfirmedOrReplacedWhole)
{
    show(SidebarSelection::frontPage(), page({ 3, 2, 1 }, QStringLiteral("n"), true));
    // Seen as if restored: not confirmed yet.
    show(SidebarSelection::latest(), page({ 9 }));
    state->setSelection(SidebarSelection::frontPage());
    settle();
    ASSERT_FALSE(state->frontPageValidated());

    NotificationRecorder recorder;
    FrontTopChannel top;
    top.id = 5;
    FeedItemsPage same = page({ 3, 2, 1 }, QStringLiteral("n2"), true);
    same.topChannels = { top };
    answerPage(same);
    EXPECT_FALSE(state->hasPendingPosts());
    EXPECT_TRUE(state->frontPageValidated());
    EXPECT_TRUE(state->hasMore());
    EXPECT_EQ(state->frontPageTopChannels(), std::vector<FrontTopChannel> { top });
    EXPECT_EQ(recorder.names(), (std::vector<QString> { Name::newPostsChanged, Name::itemsChanged }));

    recorder.clear();
    // The page is confirmed and its top channels are known by now, so itemsChanged is not raised
    // again.
    checkAt(start, same);
    EXPECT_EQ(recorder.names(), std::vector<QString> { Name::newPostsChanged });

    checkAt(start.addSecs(600), page({ 2, 3, 1 }));
    EXPECT_TRUE(state->hasPendingPosts());
    state->loadNewPosts();
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 2, 3, 1 }));
    EXPECT_EQ(recordIDs(*state->cachedFrontPageItems()), (std::vector<qint64> { 2, 3, 1 }));
}

// An open article holds the pending posts back without losing them, while a change of selection
// discards them, since they belong to channel 5.
TEST_F(NewPostsTest, NewPostsAreNotAppliedOverAnOpenArticleOrAnotherList)
{
    showChannel();
    checkAt(start.addSecs(30), page({ 6, 5 }));
    state->setSelectedItemID(5);
    state->loadNewPosts();
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 5, 4, 3 }));
    EXPECT_TRUE(state->hasPendingPosts());
    state->setSelection(SidebarSelection::channel(6));
    EXPECT_FALSE(state->hasPendingPosts());
}

TEST_F(NewPostsTest, RefreshAsksTheServiceThenReloadsTheList)
{
    HeldAnswers<RefreshResult> refreshes;
    postsAPI.refreshFeedsCall.answer = refreshes.answerer();

    show(SidebarSelection::channel(5), page({ 1 }));
    auto first = state->refreshFeeds();
    EXPECT_TRUE(state->isRefreshingFeeds());
    // A second press meanwhile does nothing.
    EXPECT_TRUE(state->refreshFeeds().isReady());
    EXPECT_EQ(refreshes.count(), 1u);
    refreshes.succeed(0, RefreshResult());
    settle();
    answerPage(page({ 1 }));
    testing_support::await(std::move(first));

    struct Case {
        const char* name;
        SidebarSelection selection;
        std::vector<std::optional<qint64>> refreshes;
    };
    const std::vector<Case> cases {
        { "feed alone", SidebarSelection::feed(std::nullopt, 40), { std::nullopt } },
        { "channel", SidebarSelection::channel(5), { 5 } },
        { "saved search", SidebarSelection::savedSearch(2, std::nullopt), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.selection, page({ 1 }));
        postsAPI.refreshFeedsCall.calls.clear();
        NotificationRecorder recorder;
        auto refresh = state->refreshFeeds();
        // A saved search sends no refresh, so there is nothing to fail; count() - 1 would point at
        // the request of an earlier case.
        if (!c.refreshes.empty()) {
            // A refused refresh reloads the list all the same.
            refreshes.fail(refreshes.count() - 1, APIError::http(500, QStringLiteral("busy")));
            settle();
        }
        answerPage(page({ 2, 1 }));
        testing_support::await(std::move(refresh));
        std::vector<std::optional<qint64>> sent;
        for (const auto& call : postsAPI.refreshFeedsCall.calls)
            sent.push_back(std::get<0>(call));
        EXPECT_EQ(sent, c.refreshes);
        EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 2, 1 }));
        EXPECT_FALSE(state->isRefreshingFeeds());
        // The number is the same whether a refresh was sent and refused or not sent at all.
        EXPECT_EQ(recorder.count(Name::loadingChanged), 4u);
    }
}

// Refreshing the front page works like a check: the shown list 2, 1 stays and the newer posts wait
// for the user. On a channel the reload replaces the list, so its pending posts are dropped as
// soon as the refresh starts, before an answer arrives.
TEST_F(NewPostsTest, RefreshKeepsThePendingPostsOfTheShownFrontPageOnly)
{
    show(SidebarSelection::frontPage(), page({ 2, 1 }));
    checkAt(start, page({ 3, 2, 1 }));
    ASSERT_TRUE(state->hasPendingPosts());
    auto refresh = state->refreshFeeds();
    EXPECT_TRUE(state->hasPendingPosts());
    settle();
    answerPage(page({ 4, 3, 2, 1 }));
    testing_support::await(std::move(refresh));
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 2, 1 }));
    EXPECT_TRUE(state->hasPendingPosts());

    showChannel();
    checkAt(start.addSecs(30), page({ 6, 5 }));
    ASSERT_TRUE(state->hasPendingPosts());
    auto channelRefresh = state->refreshFeeds();
    EXPECT_FALSE(state->hasPendingPosts());
    settle();
    answerPage(page({ 6, 5 }));
    testing_support::await(std::move(channelRefresh));
}

} // namespace
