/*
 * Drives ArticleNavigationState through a fetch function that the fixture supplies, so a test
 * decides when and how each request is answered. Requests are recorded in `fetches` and their open
 * answers are held in `pages`; a test starts a load, waits until the request has gone out, then
 * succeeds or fails it by index and checks the list, flags and notifications. The order matters,
 * because the load around the opened article starts only once the event loop runs, not inside
 * begin(). The last test leaves the fixture aside and checks the query string that the real
 * service fetch builds.
 */
#include "State/ArticleNavigationState.h"

#include "Networking/APIError.h"
#include "Support/NotificationNames.h"
#include "Support/RecordIDs.h"
#include "support/Await.h"
#include "support/FakeAPIClient.h"
#include "support/State/HeldAnswers.h"
#include "support/State/NotificationRecorder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using testing_support::HeldAnswers;
using testing_support::NotificationRecorder;
using Direction = ArticleNavigationState::Direction;

// The cursor defaults to "c" plus the ID, so a test can tell from a request's cursor which article
// was at the edge: article 8 gives "c8". Passing nullopt also yields this default, so an item
// without a cursor has to be cleared by hand afterwards.
FeedItem item(qint64 id, std::optional<QString> cursor = std::nullopt, qint64 feedID = 40)
{
    FeedItem value;
    value.id = id;
    value.feedID = feedID;
    value.cursor = cursor ? cursor : QStringLiteral("c%1").arg(id);
    return value;
}

std::vector<FeedItem> items(std::initializer_list<qint64> ids)
{
    std::vector<FeedItem> result;
    for (qint64 id : ids)
        result.push_back(item(id));
    return result;
}

// Items keep the order given, which the tests write newest first. `hasMore` is the flag for going
// on in the direction that was asked, while `hasNewer` matters for a page loaded around an
// article.
FeedItemsPage page(std::initializer_list<qint64> ids, bool hasMore = false, bool hasNewer = false,
    std::vector<qint64> readIDs = {})
{
    FeedItemsPage value;
    value.items = items(ids);
    value.hasMore = hasMore;
    value.hasNewer = hasNewer;
    value.readItemIDs = std::move(readIDs);
    return value;
}

// The arguments of one fetch in the order the state passes them. A load around an article fills
// `aroundID` and leaves cursor and direction empty; a load of newer or older pages does the
// reverse.
struct FetchCall {
    std::optional<qint64> channelID;
    std::optional<qint64> feedID;
    std::optional<qint64> aroundID;
    std::optional<QString> cursor;
    std::optional<QString> direction;
    bool operator==(const FetchCall&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when an EXPECT_EQ on a
// FetchCall fails. Without it the failure would show raw bytes.
void PrintTo(const FetchCall& call, std::ostream* out)
{
    const auto text = [](const auto& value) {
        if (!value)
            return std::string("none");
        // The branch must be chosen at compile time, since std::to_string has no overload for
        // QString and QString has a toStdString that qint64 lacks.
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, QString>)
            return value->toStdString();
        else
            return std::to_string(*value);
    };
    *out << "{channel " << text(call.channelID) << ", feed " << text(call.feedID) << ", around "
         << text(call.aroundID) << ", cursor " << text(call.cursor) << ", direction " << text(call.direction) << "}";
}

// Holds the state under test together with the answers it waits for. The state's callback uses
// `pages` and `fetches` through `this`, so both must be built before the state and outlive it.
class ArticleNavigationStateTest : public ::testing::Test {
protected:
    ArticleNavigationStateTest()
        : state([this](std::optional<qint64> channelID, std::optional<qint64> feedID, std::optional<qint64> aroundID,
                    std::optional<QString> cursor, std::optional<QString> direction) {
            // The call is recorded before its answer is handed out, so fetches[n] belongs to
            // answer n for as long as a test doesn't clear `fetches`.
            fetches.push_back({ channelID, feedID, aroundID, cursor, direction });
            return pages.next();
        })
    {
    }

    ~ArticleNavigationStateTest() override
    {
        // Requests still open are cancelled and the event loop runs once while the members still
        // exist, so coroutines waiting on an answer can finish before the state and the held
        // answers are destroyed.
        pages.cancelPending();
        QCoreApplication::processEvents();
    }

    // Starts on article 7 of a channel list and lets the load around it begin.
    void beginInChannel(std::optional<FeedItem> current = std::nullopt)
    {
        // The count is taken first because tests with several cases call this repeatedly on one
        // fixture. With two earlier requests it waits for the third instead of being satisfied by
        // the old ones.
        const size_t before = pages.count();
        state.begin(SidebarSelection::channel(3), current.value_or(item(7)), items({ 9, 8, 7 }), {});
        waitForFetches(before + 1);
    }

    void waitForFetches(size_t count)
    {
        ASSERT_TRUE(testing_support::waitUntil([&] { return pages.count() >= count; }));
    }

    // The index counts requests over the whole life of the fixture. Succeeding an answer only
    // makes it available; the waiting coroutine resumes in the event loop, so this waits until no
    // load direction is reported any more.
    void answer(size_t index, FeedItemsPage value)
    {
        pages.succeed(index, std::move(value));
        ASSERT_TRUE(testing_support::waitUntil([this] { return !state.loading(); }));
    }

    HeldAnswers<FeedItemsPage> pages;
    std::vector<FetchCall> fetches;
    // Declared last so that it is destroyed first, before the containers its fetch callback refers
    // to.
    ArticleNavigationState state;
};

TEST_F(ArticleNavigationStateTest, DirectionsHaveTheirNamesAsRawValues)
{
    for (Direction direction : { Direction::around, Direction::newer, Direction::older })
        EXPECT_EQ(ArticleNavigationState::directionFromRaw(ArticleNavigationState::rawValue(direction)), direction);
    EXPECT_EQ(ArticleNavigationState::rawValue(Direction::older), "older");
    // The lookup is case-sensitive: "older" is a direction, "Older" gives none.
    EXPECT_FALSE(ArticleNavigationState::directionFromRaw(QStringLiteral("Older")));
}

// A channel or feed selection passes its own IDs on, highlights borrow the feed of the opened
// article, and the remaining selections ask without a scope. The saved search shows that IDs
// carried by a selection don't have to reach the request: it holds 2 and 41, yet both fields stay
// empty.
TEST_F(ArticleNavigationStateTest, TheSelectionGivesTheScopeOfTheFirstLoad)
{
    struct Case {
        const char* name;
        SidebarSelection selection;
        FetchCall expected;
    };
    const std::vector<Case> cases {
        { "channel", SidebarSelection::channel(3), { 3, std::nullopt, 7, std::nullopt, std::nullopt } },
        { "feed in a channel", SidebarSelection::feed(3, 41), { 3, 41, 7, std::nullopt, std::nullopt } },
        { "feed alone", SidebarSelection::feed(std::nullopt, 41), { std::nullopt, 41, 7, std::nullopt, std::nullopt } },
        { "highlights: the article's feed", SidebarSelection::highlights(QStringLiteral("blog")),
            { std::nullopt, 40, 7, std::nullopt, std::nullopt } },
        { "latest", SidebarSelection::latest(), { std::nullopt, std::nullopt, 7, std::nullopt, std::nullopt } },
        { "saved search", SidebarSelection::savedSearch(2, 41), { std::nullopt, std::nullopt, 7, std::nullopt, std::nullopt } },
        { "front page without the article", SidebarSelection::frontPage(),
            { std::nullopt, std::nullopt, 7, std::nullopt, std::nullopt } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fetches.clear();
        // The given list lacks article 7, which is what makes the front page case load like the
        // others instead of becoming a fixed list. Until an answer arrives the state shows the
        // opened article alone.
        state.begin(c.selection, item(7), items({ 9, 8 }), {});
        EXPECT_EQ(recordIDs(state.items()), std::vector<qint64> { 7 });
        EXPECT_FALSE(state.isFrontPage());
        // This count is read before the event loop has run, so the request of the begin() above is
        // not in it yet and the sum is the count to wait for.
        waitForFetches(pages.count() + 1);
        ASSERT_EQ(fetches.size(), 1u);
        EXPECT_EQ(fetches[0], c.expected);
        // Ending makes the state inactive. Otherwise the begin() of the next case would be
        // ignored.
        state.end();
    }
}

TEST_F(ArticleNavigationStateTest, TheFrontPageWithTheArticleInItIsAFixedList)
{
    NotificationRecorder recorder;
    state.begin(SidebarSelection::frontPage(), item(8), items({ 9, 8, 7 }), { 9 });
    EXPECT_TRUE(state.isActive());
    EXPECT_TRUE(state.isFrontPage());
    EXPECT_EQ(recordIDs(state.items()), (std::vector<qint64> { 9, 8, 7 }));
    EXPECT_EQ(state.readIDs(), QSet<qint64> { 9 });
    EXPECT_EQ(state.anchorID(), 8);
    // Gives a deferred load the chance to start, so that the count of zero requests below proves
    // that none was scheduled.
    QCoreApplication::processEvents();
    testing_support::await(state.load(Direction::older));
    state.filter(40, item(8));
    QCoreApplication::processEvents();
    EXPECT_EQ(pages.count(), 0u);
    // The single post comes from begin(). Neither the load nor the filter on a fixed list
    // announces anything.
    ASSERT_EQ(recorder.posts.size(), 1u);
    EXPECT_EQ(recorder.posts[0].name, NotificationName::articleNavigationChanged);
    EXPECT_EQ(recorder.posts[0].object.value<QObject*>(), &state);
    // Stepping works within the list only.
    EXPECT_TRUE(state.canNavigate(8, 1));
    // Article 7 is the last of three and 9 the first, so a step of 1 from the one and of -1 from
    // the other leaves the list, and there is no paging to fall back on.
    EXPECT_FALSE(state.canNavigate(7, 1));
    EXPECT_EQ(testing_support::await(state.adjacent(9, -1)), std::nullopt);
}

TEST_F(ArticleNavigationStateTest, BeginWhileActiveChangesNothing)
{
    beginInChannel();
    NotificationRecorder recorder;
    // Selection, article and list all differ from the running session, so a begin() that took over
    // any of them would show in the checks below.
    state.begin(SidebarSelection::feed(5, 50), item(1), {}, {});
    QCoreApplication::processEvents();
    EXPECT_EQ(state.channelID(), 3);
    EXPECT_EQ(state.anchorID(), 7);
    EXPECT_EQ(pages.count(), 1u);
    EXPECT_TRUE(recorder.posts.empty());
}

TEST_F(ArticleNavigationStateTest, TheStartIsAnnouncedBeforeTheLoadAndTheLoadOnItsAnswer)
{
    NotificationRecorder recorder;
    state.begin(SidebarSelection::channel(3), item(7), {}, {});
    // Three posts are expected in turn: one inside begin(), one when the load starts in the event
    // loop, and one when its answer is applied. loading() is empty after the first and holds the
    // direction after the second.
    EXPECT_EQ(recorder.posts.size(), 1u);
    EXPECT_FALSE(state.loading());
    waitForFetches(1);
    EXPECT_EQ(recorder.posts.size(), 2u);
    EXPECT_EQ(state.loading(), Direction::around);
    answer(0, page({ 8, 7, 6 }, true, true, { 6 }));
    EXPECT_EQ(recorder.posts.size(), 3u);
}

// The page replaces the list, but the opened article must survive so that there is something to
// step from. If the page lacks it, it is put back: 6, 5 becomes 7, 6, 5, and an empty page leaves
// just 7. The older and newer flags come from the page unchanged.
TEST_F(ArticleNavigationStateTest, TheAroundPageKeepsTheOpenedArticle)
{
    struct Case {
        const char* name;
        FeedItemsPage answer;
        std::vector<qint64> expected;
    };
    const std::vector<Case> cases {
        { "page holds the anchor", page({ 9, 7, 5 }, true, false, { 5 }), { 9, 7, 5 } },
        { "page misses the anchor", page({ 6, 5 }, false, true), { 7, 6, 5 } },
        { "empty page", page({}), { 7 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginInChannel();
        answer(pages.count() - 1, c.answer);
        EXPECT_EQ(recordIDs(state.items()), c.expected);
        EXPECT_EQ(state.hasOlder(), c.answer.hasMore);
        EXPECT_EQ(state.hasNewer(), c.answer.hasNewer);
        for (qint64 id : c.answer.readItemIDs)
            EXPECT_TRUE(state.readIDs().contains(id));
        state.end();
    }
}

TEST_F(ArticleNavigationStateTest, NewerAndOlderPagesFollowTheirEdges)
{
    beginInChannel();
    answer(0, page({ 8, 7, 6 }, true, true));

    auto newer = state.load(Direction::newer);
    waitForFetches(2);
    // A newer page starts from the first item's cursor, here article 8. The older request further
    // down uses the last item's, article 6, even after newer items were added in front.
    EXPECT_EQ(fetches[1], (FetchCall { 3, std::nullopt, std::nullopt, QStringLiteral("c8"), QStringLiteral("newer") }));
    // One load at a time.
    testing_support::await(state.load(Direction::older));
    EXPECT_EQ(pages.count(), 2u);
    // Article 8 is already in the list and is dropped, so only 10 and 9 go in front. For a newer
    // page `hasMore` decides whether newer ones remain, which is why hasNewer() stays true
    // although the page's own `hasNewer` is false.
    pages.succeed(1, page({ 10, 9, 8 }, true, false, { 10 }));
    testing_support::await(std::move(newer));
    EXPECT_EQ(recordIDs(state.items()), (std::vector<qint64> { 10, 9, 8, 7, 6 }));
    EXPECT_TRUE(state.hasNewer());
    EXPECT_TRUE(state.readIDs().contains(10));

    // A newer page that brings nothing new ends paging, whatever it says.
    auto nothingNew = state.load(Direction::newer);
    waitForFetches(3);
    // The page promises more but brings only 10 and 9, both known. Going on would ask from the
    // same edge again, so the newer direction is closed and the next load sends nothing.
    pages.succeed(2, page({ 10, 9 }, true));
    testing_support::await(std::move(nothingNew));
    EXPECT_EQ(recordIDs(state.items()), (std::vector<qint64> { 10, 9, 8, 7, 6 }));
    EXPECT_FALSE(state.hasNewer());
    testing_support::await(state.load(Direction::newer));
    EXPECT_EQ(pages.count(), 3u);

    auto older = state.load(Direction::older);
    waitForFetches(4);
    EXPECT_EQ(fetches[3], (FetchCall { 3, std::nullopt, std::nullopt, QStringLiteral("c6"), QStringLiteral("older") }));
    pages.succeed(3, page({ 6, 5, 4 }, false));
    testing_support::await(std::move(older));
    EXPECT_EQ(recordIDs(state.items()), (std::vector<qint64> { 10, 9, 8, 7, 6, 5, 4 }));
    EXPECT_FALSE(state.hasOlder());
}

TEST_F(ArticleNavigationStateTest, AnEdgeWithoutACursorIsNotPaged)
{
    beginInChannel();
    FeedItemsPage around = page({ 8, 7 }, true, true);
    // The flag still says that newer articles exist, but without a cursor there is no position to
    // ask from, so the load finishes without a request.
    around.items[0].cursor = std::nullopt;
    answer(0, around);
    testing_support::await(state.load(Direction::newer));
    EXPECT_EQ(pages.count(), 1u);
    EXPECT_FALSE(state.loading());
}

TEST_F(ArticleNavigationStateTest, AFailureIsKeptForARetryOfTheSameDirection)
{
    beginInChannel();
    answer(0, page({ 8, 7, 6 }, true, true));
    auto older = state.load(Direction::older);
    waitForFetches(2);
    pages.fail(1, APIError::http(500, QStringLiteral("oops")));
    testing_support::await(std::move(older));
    EXPECT_EQ(state.error(), APIError::http(500, QStringLiteral("oops")).message());
    EXPECT_EQ(state.failedDirection(), Direction::older);
    EXPECT_EQ(recordIDs(state.items()), (std::vector<qint64> { 8, 7, 6 }));
    // A failure leaves both the list and the paging flag alone; otherwise the retry below would
    // find nothing to load.
    EXPECT_TRUE(state.hasOlder());

    auto retry = state.load(Direction::older);
    // The old error is gone as soon as load() is called, before the new request has been answered
    // or even waited for.
    EXPECT_FALSE(state.error());
    EXPECT_FALSE(state.failedDirection());
    waitForFetches(3);
    // The edge did not move, so the retry sends the same cursor, "c6", as the request that failed.
    EXPECT_EQ(fetches[2], fetches[1]);
    pages.succeed(2, page({ 5 }));
    testing_support::await(std::move(retry));
    EXPECT_EQ(recordIDs(state.items()), (std::vector<qint64> { 8, 7, 6, 5 }));
}

// Interrupts a load on its way and then answers it. The late page carries 100 and 99 and claims
// older articles, so if it were applied, both the list and hasOlder() would give it away.
TEST_F(ArticleNavigationStateTest, AnswersAfterTheEndOrAScopeChangeAreDropped)
{
    struct Case {
        const char* name;
        bool fails;
        std::function<void(ArticleNavigationState&)> interrupt;
    };
    const std::vector<Case> cases {
        { "page after end", false, [](ArticleNavigationState& s) { s.end(); } },
        { "failure after end", true, [](ArticleNavigationState& s) { s.end(); } },
        { "page after filter", false, [](ArticleNavigationState& s) { s.filter(41, item(7)); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginInChannel();
        const size_t first = pages.count() - 1;
        c.interrupt(state);
        const std::vector<qint64> before = recordIDs(state.items());
        if (c.fails)
            pages.fail(first, APIError::transport(QStringLiteral("gone")));
        else
            pages.succeed(first, page({ 100, 7, 99 }, true, true));
        // Two rounds, so that work queued while the first one runs is handled as well before the
        // checks.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(recordIDs(state.items()), before);
        EXPECT_FALSE(state.error());
        EXPECT_FALSE(state.hasOlder());
        // The filter case has a request of its own open by now. It is cancelled here so that
        // nothing is left over when the next case begins.
        pages.cancelPending();
        state.end();
        QCoreApplication::processEvents();
    }
}

TEST_F(ArticleNavigationStateTest, FilterRestartsFromTheOpenArticleInTheNewScope)
{
    beginInChannel();
    answer(0, page({ 8, 7, 6 }, true, true));

    // The same scope again changes nothing.
    NotificationRecorder recorder;
    // The session has a channel but no feed, so filtering by no feed is the scope it already has.
    state.filter(std::nullopt, item(7));
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.posts.empty());
    EXPECT_EQ(pages.count(), 1u);

    const quint64 generation = state.generation();
    state.filter(40, item(7));
    // A real change of scope takes effect inside the call: the generation goes up by one, the list
    // shrinks to the open article, both flags drop and one post is sent. The load follows in the
    // event loop and keeps channel 3 while adding feed 40.
    EXPECT_EQ(state.generation(), generation + 1);
    EXPECT_EQ(recordIDs(state.items()), std::vector<qint64> { 7 });
    EXPECT_FALSE(state.hasOlder());
    EXPECT_FALSE(state.hasNewer());
    EXPECT_EQ(recorder.posts.size(), 1u);
    waitForFetches(2);
    EXPECT_EQ(fetches[1], (FetchCall { 3, 40, 7, std::nullopt, std::nullopt }));
    answer(1, page({ 7, 3 }, true));
    EXPECT_EQ(recordIDs(state.items()), (std::vector<qint64> { 7, 3 }));
    EXPECT_EQ(state.channelID(), 3);
    EXPECT_EQ(state.feedID(), 40);
}

// A positive offset steps towards older articles. Within 8, 7, 6 the list decides; beyond an end
// the flag for that side does, so 6 can go on but 8 cannot go back. An unknown or absent ID can't
// be stepped from, even with older pages available.
TEST_F(ArticleNavigationStateTest, CanNavigateLooksInTheListThenAtThePagingFlags)
{
    beginInChannel();
    answer(0, page({ 8, 7, 6 }, true, false));
    struct Case {
        std::optional<qint64> id;
        int offset;
        bool expected;
    };
    const std::vector<Case> cases {
        { std::nullopt, 1, false },
        { 99, 1, false },
        { 8, 1, true },
        { 7, -1, true },
        { 6, 1, true },   // past the end: older pages exist
        { 8, -1, false }, // before the start: no newer pages
    };
    for (const Case& c : cases)
        EXPECT_EQ(state.canNavigate(c.id, c.offset), c.expected) << (c.id ? *c.id : -1) << " " << c.offset;
}

TEST_F(ArticleNavigationStateTest, AdjacentPagesOnceBeyondTheEnd)
{
    beginInChannel();
    answer(0, page({ 8, 7 }, true, false));
    // The neighbour is in the list, so it is returned without a request; an ID outside the list
    // gives none, also without one.
    EXPECT_EQ(testing_support::await(state.adjacent(8, 1))->id, 7);
    EXPECT_EQ(testing_support::await(state.adjacent(99, 1)), std::nullopt);
    EXPECT_EQ(pages.count(), 1u);

    // Article 7 is the last one and older pages exist, so the step loads a page first and then
    // answers with 6, the first article behind the old end. From 5 the same happens, but the page
    // is empty and the result is none.
    auto next = state.adjacent(7, 1);
    waitForFetches(2);
    pages.succeed(1, page({ 6, 5 }, true));
    EXPECT_EQ(testing_support::await(std::move(next))->id, 6);

    auto none = state.adjacent(5, 1);
    waitForFetches(3);
    pages.succeed(2, page({}, false));
    EXPECT_EQ(testing_support::await(std::move(none)), std::nullopt);
}

TEST_F(ArticleNavigationStateTest, EndClearsTheListQuietly)
{
    beginInChannel();
    answer(0, page({ 8, 7, 6 }, true, true, { 6 }));
    // Created only after the load has been answered, so it would record just what end() posts.
    NotificationRecorder recorder;
    state.end();
    EXPECT_FALSE(state.isActive());
    EXPECT_TRUE(state.items().empty());
    EXPECT_TRUE(state.readIDs().isEmpty());
    EXPECT_FALSE(state.hasOlder());
    EXPECT_FALSE(state.hasNewer());
    EXPECT_FALSE(state.anchorID());
    // The channel is still readable after the end, unlike the list, the read IDs, the flags and
    // the anchor.
    EXPECT_EQ(state.channelID(), 3);
    EXPECT_TRUE(recorder.posts.empty());
}

// Checks the mapping from fetch arguments to query parameters. Absent arguments leave no parameter
// behind, while the total switch and the page size are sent in both requests.
TEST(ArticleNavigationServiceFetch, AsksTheArticleListWithTheNavigationQuery)
{
    testing_support::FakeAPIClient api;
    api.transport->answerData(R"({"items": [{"id": 7}], "has_more": true, "has_newer": false})");
    ArticleNavigationState::Fetch fetch = ArticleNavigationState::serviceFetch(api.client);
    const FeedItemsPage result
        = testing_support::await(fetch(3, std::nullopt, 7, std::nullopt, std::nullopt));
    EXPECT_EQ(result.items.size(), 1u);
    EXPECT_TRUE(result.hasMore);
    const auto& sent = api.onlyRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path(), "/api/v1/feed-items");
    EXPECT_EQ(sent.query(), "around_id=7&channel_id=3&include_total=false&limit=25");

    // Forgets the first request so that the second can be looked at as the only one.
    api.transport->sent.clear();
    api.transport->answerData(R"({"items": []})");
    testing_support::await(fetch(std::nullopt, 41, std::nullopt, QStringLiteral("a+b"), QStringLiteral("older")));
    // The plus sign in the cursor has to be sent as %2B, since a bare plus in a query is commonly
    // read as a space. The answer above has no paging flags and is still accepted.
    EXPECT_EQ(api.onlyRequest().query(), "cursor=a%2Bb&direction=older&feed_id=41&include_total=false&limit=25");
}

} // namespace
