/*
 * Tests how a list grows page by page: which cursor is sent, which posts are kept, which
 * notifications go out and when paging stops. A test shows a first page, starts loadMoreItems,
 * gives the held request its answer and awaits the future. A future that is ready at once stands
 * for a call that sent nothing. Stepping between articles is covered too, since a step past the
 * end can start a page load, as are the events sent for read posts and impressions.
 */
#include "AppStateFixture.h"

#include "Networking/APIError.h"

namespace {

using namespace state_testing;
namespace Name = NotificationName;

// The page 1, 0, 0, -1 meets the list 3, 2, 1: 1 is listed already and the second 0 repeats within
// the page, so just 0 and -1 are appended. The session ID stays, because the list grew and was not
// replaced.
TEST_F(AppStateTest, OneNextPageAtATimeAndOnlyWithACursor)
{
    show(SidebarSelection::channel(5), page({ 3, 2, 1 }, QStringLiteral("after-1"), true));
    NotificationRecorder recorder;
    auto more = state->loadMoreItems();
    EXPECT_TRUE(state->isLoadingMore());
    // The first request is still open, so this call sends nothing; the 2 calls counted below are
    // the first page and one next page.
    EXPECT_TRUE(state->loadMoreItems().isReady());
    ASSERT_EQ(postsAPI.postsCall.calls.size(), 2u);
    EXPECT_EQ(std::get<1>(postsAPI.postsCall.calls[1]), QStringLiteral("after-1"));
    const QUuid session = state->itemsSessionID();
    // A page may repeat posts, even within itself.
    answerPage(page({ 1, 0, 0, -1 }, QStringLiteral("after-2"), true, { 0 }));
    testing_support::await(std::move(more));
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 3, 2, 1, 0, -1 }));
    EXPECT_EQ(state->itemsSessionID(), session);
    EXPECT_TRUE(state->isRead(0));
    EXPECT_TRUE(state->frontPageContinuations().empty());
    EXPECT_EQ(recorder.names(), (std::vector<QString> { Name::loadingChanged, Name::itemsChanged, Name::loadingChanged }));

    // Nothing new: no rows, but the cursor follows the page.
    auto repeat = state->loadMoreItems();
    answerPage(page({ 0, -1 }, std::nullopt, true));
    testing_support::await(std::move(repeat));
    EXPECT_EQ(state->items().size(), 5u);
    // The page claims there is more but brings no cursor to ask with, so the list counts as ended.
    EXPECT_FALSE(state->hasMore());
    EXPECT_TRUE(state->loadMoreItems().isReady());
}

// A refresh blocks paging in two stages: during the held service refresh, and then while the first
// page reloads. The final count of 2 is the page from show plus that reload, so neither refused
// call sent a request.
TEST_F(AppStateTest, NoNextPageWhileTheFirstLoadsOrARefreshRuns)
{
    show(SidebarSelection::channel(5), page({ 1 }, QStringLiteral("c"), true));
    HeldAnswers<RefreshResult> refreshes;
    postsAPI.refreshFeedsCall.answer = refreshes.answerer();
    auto refresh = state->refreshFeeds();
    EXPECT_TRUE(state->loadMoreItems().isReady());
    refreshes.succeed(0, RefreshResult());
    settle();
    ASSERT_TRUE(state->isLoadingItems());
    EXPECT_TRUE(state->loadMoreItems().isReady());
    answerPage(page({ 1 }, QStringLiteral("c"), true));
    testing_support::await(std::move(refresh));
    EXPECT_EQ(postsAPI.postsCall.calls.size(), 2u);
}

TEST_F(AppStateTest, AFailedNextPageKeepsEveryListPageableAndOffersARetry)
{
    // The answer runs after loadMoreItems, so count() - 1 picks the next-page request that is open
    // by then.
    struct Case {
        const char* name;
        SidebarSelection selection;
        std::function<void()> answer;
    };
    const std::vector<Case> cases {
        { "front page, a failure", SidebarSelection::frontPage(),
            [&] { pageAnswers.fail(pageAnswers.count() - 1, APIError::http(502, QStringLiteral("bad"))); } },
        { "front page, a cut connection", SidebarSelection::frontPage(),
            [&] { pageAnswers.fail(pageAnswers.count() - 1, APIError::transport(QStringLiteral("cut"))); } },
        { "channel, offline", SidebarSelection::channel(5),
            [&] { pageAnswers.fail(pageAnswers.count() - 1, APIError::transport(QStringLiteral("offline"))); } },
        { "saved search, a failure", SidebarSelection::savedSearch(3, std::nullopt),
            [&] { pageAnswers.fail(pageAnswers.count() - 1, APIError::http(500, QStringLiteral("bad"))); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is new for each case, but the calls recorded in postsAPI carry on, hence
        // back() below and not a fixed index.
        makeState();
        show(c.selection, page({ 9, 8 }, QStringLiteral("f1"), true));
        auto more = state->loadMoreItems();
        c.answer();
        testing_support::await(std::move(more));
        EXPECT_EQ(state->loadMoreError(), QStringLiteral("Couldn’t load more posts."));
        EXPECT_TRUE(state->hasMore());
        EXPECT_FALSE(state->isLoadingMore());
        EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 9, 8 }));

        // "Try again" sends the same cursor and clears the message.
        auto retry = state->loadMoreItems();
        // Checked before the retry is answered: the message goes when the request starts, not when
        // it succeeds.
        EXPECT_FALSE(state->loadMoreError());
        EXPECT_EQ(std::get<1>(postsAPI.postsCall.calls.back()), QStringLiteral("f1"));
        answerPage(page({ 7, 6 }, QStringLiteral("f2"), true));
        testing_support::await(std::move(retry));
        auto next = state->loadMoreItems();
        // A page may repeat a post it has already sent.
        answerPage(page({ 6, 5 }, QStringLiteral("f3"), true));
        testing_support::await(std::move(next));
        auto last = state->loadMoreItems();
        answerPage(page({ 4 }, std::nullopt, false));
        testing_support::await(std::move(last));
        EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 9, 8, 7, 6, 5, 4 }));
        EXPECT_FALSE(state->loadMoreError());
        EXPECT_FALSE(state->hasMore());
        if (c.selection == SidebarSelection::frontPage()) {
            // The front page keeps each later page as its own batch, with just the posts that were
            // new: the page 6, 5 leaves 5, since 6 came with the batch before.
            ASSERT_EQ(state->frontPageContinuations().size(), 3u);
            EXPECT_EQ(recordIDs(state->frontPageContinuations()[0]), (std::vector<qint64> { 7, 6 }));
            EXPECT_EQ(recordIDs(state->frontPageContinuations()[1]), std::vector<qint64> { 5 });
            EXPECT_EQ(recordIDs(state->frontPageContinuations()[2]), std::vector<qint64> { 4 });
        } else {
            EXPECT_TRUE(state->frontPageContinuations().empty());
        }
    }
}

// Two stop rules are covered. A returned cursor equal to the one sent ends paging even though post
// 7 is new and gets appended, because the next request would repeat the last. A page without a new
// post ends it even though its cursor c2 differs. Each page here says there is more, and the end
// is not reported as an error.
TEST_F(AppStateTest, PagingEndsWhenAPageAddsNothingOrHandsBackItsCursor)
{
    struct Case {
        const char* name;
        SidebarSelection selection;
        FeedItemsPage answer;
        std::vector<qint64> items;
    };
    const std::vector<Case> cases {
        { "front page, the same cursor again", SidebarSelection::frontPage(), page({ 7 }, QStringLiteral("c1"), true), { 9, 8, 7 } },
        { "front page, only posts it has", SidebarSelection::frontPage(), page({ 8, 9 }, QStringLiteral("c2"), true), { 9, 8 } },
        { "front page, an empty page", SidebarSelection::frontPage(), page({}, QStringLiteral("c2"), true), { 9, 8 } },
        { "channel, the same cursor again", SidebarSelection::channel(5), page({ 7 }, QStringLiteral("c1"), true), { 9, 8, 7 } },
        { "channel, only posts it has", SidebarSelection::channel(5), page({ 9 }, QStringLiteral("c2"), true), { 9, 8 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeState();
        show(c.selection, page({ 9, 8 }, QStringLiteral("c1"), true));
        auto more = state->loadMoreItems();
        answerPage(c.answer);
        testing_support::await(std::move(more));
        EXPECT_EQ(recordIDs(state->items()), c.items);
        EXPECT_FALSE(state->hasMore());
        EXPECT_FALSE(state->loadMoreError());
        const size_t asked = postsAPI.postsCall.calls.size();
        EXPECT_TRUE(state->loadMoreItems().isReady());
        EXPECT_EQ(postsAPI.postsCall.calls.size(), asked) << "no further request";
    }
}

// Guards against known posts left over from channel 5: 3 was listed there but is new beside 9, so
// it is appended once and the result is 9, 3, 8.
TEST_F(AppStateTest, ANextPageIsComparedWithTheListShownNow)
{
    show(SidebarSelection::channel(5), page({ 3, 2 }, QStringLiteral("c1"), true));
    show(SidebarSelection::channel(6), page({ 9 }, QStringLiteral("d1"), true));
    // A post only the list shown before had is new to this one; one the page repeats is not.
    auto more = state->loadMoreItems();
    answerPage(page({ 3, 8, 3 }, QStringLiteral("d2"), true));
    testing_support::await(std::move(more));
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 9, 3, 8 }));
}

TEST_F(AppStateTest, ANextPageOfAReplacedListIsDropped)
{
    show(SidebarSelection::channel(5), page({ 1 }, QStringLiteral("c1"), true));
    auto more = state->loadMoreItems();
    state->setSelection(SidebarSelection::channel(6));
    // The flag drops with the change of selection, without waiting for the old request to end.
    EXPECT_FALSE(state->isLoadingMore());
    settle();
    NotificationRecorder recorder;
    // Request 0 was the first page of channel 5 and request 1 its next page. Channel 6 has no
    // answer yet, so the items must stay empty.
    pageAnswers.succeed(1, page({ 0 }));
    testing_support::await(std::move(more));
    EXPECT_TRUE(recorder.posts.empty());
    EXPECT_TRUE(state->items().empty());
}

// With nothing selected, a step of 1 lands on the first post, and a step back from there stays
// put. At the last post with a cursor left, a step just starts the page load: the selection stays
// at 1 until another press finds 0 in the longer list.
TEST_F(AppStateTest, SteppingMovesWithinTheList)
{
    show(SidebarSelection::channel(5), page({ 3, 2, 1 }, QStringLiteral("c1"), true));
    state->selectAdjacentItem(1);
    EXPECT_EQ(state->selectedItemID(), 3);
    state->selectAdjacentItem(-1);
    EXPECT_EQ(state->selectedItemID(), 3);
    state->selectAdjacentItem(1);
    state->selectAdjacentItem(1);
    EXPECT_EQ(state->selectedItemID(), 1);

    // Past the end the next page loads, and the press after it moves on.
    state->selectAdjacentItem(1);
    EXPECT_EQ(state->selectedItemID(), 1);
    settle();
    ASSERT_TRUE(state->isLoadingMore());
    answerPage(page({ 0 }));
    state->selectAdjacentItem(1);
    EXPECT_EQ(state->selectedItemID(), 0);

    // An article opened from elsewhere starts at the top.
    state->openArticle(post(77));
    state->selectAdjacentItem(1);
    EXPECT_EQ(state->selectedItemID(), 3);
}

// A channel with a post is shown first, so that a step which wrongly used its list would have
// something to select.
TEST_F(AppStateTest, SteppingDoesNothingInCollections)
{
    show(SidebarSelection::channel(5), page({ 3 }));
    state->setSelection(SidebarSelection::highlights(std::nullopt));
    state->selectAdjacentItem(1);
    EXPECT_FALSE(state->selectedItemID());
}

TEST_F(AppStateTest, SteppingDuringNavigationUsesItsListAndIgnoresAStaleAnswer)
{
    show(SidebarSelection::channel(5), page({ 3, 2 }));
    state->setSelectedItemID(2);
    state->articleNavigation().begin(state->selection(), post(2), state->items(), state->readItemIDs());
    settle();
    ASSERT_EQ(transport->openCount(QStringLiteral("/feed-items")), 1u);
    transport->answerData(QStringLiteral("/feed-items"),
        R"({"items": [{"id": 3, "cursor": "c3"}, {"id": 2, "cursor": "c2"}], "has_more": true})");
    settle();

    // Beyond the list: navigation pages older articles first.
    state->selectAdjacentItem(1);
    settle();
    ASSERT_EQ(transport->openCount(QStringLiteral("/feed-items")), 1u);
    // The cursor c2 came with post 2, the last article navigation knows, so older ones are asked
    // for from there.
    EXPECT_EQ(transport->sentTo(QStringLiteral("/feed-items")).back().query,
        "channel_id=5&cursor=c2&direction=older&include_total=false&limit=25");
    transport->answerData(QStringLiteral("/feed-items"), R"({"items": [{"id": 1, "cursor": "c1"}], "has_more": true})");
    settle();
    EXPECT_EQ(state->selectedItemID(), 1);
    // Post 1 came with navigation's own request and is not in the shown list of 3 and 2, yet
    // selectedItem has to find it.
    EXPECT_EQ(state->selectedItem()->id, 1);

    // The user opens another article before the next page arrives: the answer selects nothing.
    state->selectAdjacentItem(1);
    settle();
    ASSERT_EQ(transport->openCount(QStringLiteral("/feed-items")), 1u);
    // The step from 1 still waits for its page. Choosing 3 makes that step obsolete, so post 0
    // must not take over the selection.
    state->setSelectedItemID(3);
    transport->answerData(QStringLiteral("/feed-items"), R"({"items": [{"id": 0}]})");
    settle();
    EXPECT_EQ(state->selectedItemID(), 3);
}

// Post 2 arrives as read, so events go out for 3 and 1, in list order. One notification without an
// object covers the whole list.
TEST_F(AppStateTest, MarkAllReadTracksEachUnreadPostOnce)
{
    show(SidebarSelection::channel(5), page({ 3, 2, 1 }, std::nullopt, false, { 2 }));
    NotificationRecorder recorder;
    state->markAllRead();
    settle();
    EXPECT_EQ(eventsSent(), (std::vector<QString> { "detail_view 3 channel 5", "detail_view 1 channel 5" }));
    EXPECT_TRUE(state->isRead(3) && state->isRead(2) && state->isRead(1));
    EXPECT_EQ(recorder.names(), std::vector<QString> { Name::readStateChanged });
    EXPECT_FALSE(recorder.lastObject(Name::readStateChanged).isValid());

    // Everything read: no event, but the announcement and the snapshot all the same.
    cache->clear();
    // The snapshot of the first call has just been removed, so one found afterwards comes from
    // this call.
    state->markAllRead();
    settle();
    EXPECT_EQ(eventsSent().size(), 2u);
    EXPECT_EQ(recorder.count(Name::readStateChanged), 2u);
    EXPECT_TRUE(written());
}

// The channel in the event is taken from the selection: feed 40 within channel 6 names 6, while a
// saved search names none, even with 40 as its second argument.
TEST_F(AppStateTest, ImpressionsNameTheChannelOfTheSelection)
{
    struct Case {
        SidebarSelection selection;
        QString expected;
    };
    const std::vector<Case> cases {
        { SidebarSelection::feed(6, 40), "impression 8 channel 6" },
        { SidebarSelection::savedSearch(3, 40), "impression 8" },
        { SidebarSelection::frontPage(), "impression 8" },
    };
    for (const Case& c : cases) {
        transport->exchanges.clear();
        state->setSelection(c.selection);
        state->trackImpression(8);
        settle();
        EXPECT_EQ(eventsSent(), std::vector<QString> { c.expected });
    }
}

} // namespace

// One state serves all cases here, with no makeState in between, so each round leaves channel 5
// before the next one shows it again.
TEST_F(AppStateTest, AListEndsWhenAPageStandsStill)
{
    struct Case {
        const char* name;
        FeedItemsPage answer;
    };
    const std::vector<Case> cases {
        { "the cursor it was given", page({ 2 }, QStringLiteral("c1"), true) },
        { "only posts already listed", page({ 3 }, QStringLiteral("c2"), true) },
        { "no posts at all", page({}, QStringLiteral("c3"), true) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(SidebarSelection::channel(5), page({ 3 }, QStringLiteral("c1"), true));
        auto more = state->loadMoreItems();
        answerPage(c.answer);
        testing_support::await(std::move(more));
        EXPECT_FALSE(state->hasMore());
        const size_t asked = postsAPI.postsCall.calls.size();
        EXPECT_TRUE(state->loadMoreItems().isReady());
        EXPECT_EQ(postsAPI.postsCall.calls.size(), asked);
        state->setSelection(SidebarSelection::latest());
        settle();
        // Leaving for the latest list opened a request that this case doesn't answer. Cancelling
        // it keeps it from staying open into the next round.
        pageAnswers.cancelPending();
        settle();
    }
}
