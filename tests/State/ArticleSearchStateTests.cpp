/*
 * Drives ArticleSearchState over a fake service whose answers stay open until the test gives them,
 * with the typing pause replaced by one the test ends itself. A typical search runs from type()
 * through endPause(), which lets the request go out, to answerSearch(), which delivers the page.
 * Each of these steps ends with settle() so that the coroutines catch up before the next check.
 * Front page, channel and feed loads run beside the search and are answered by index through their
 * own held answers. The tests cover paging, retry, cancellation and what is left on screen in
 * between.
 */
#include "State/ArticleSearchState.h"

#include "Networking/APIError.h"
#include "State/AppStateFixture.h"
#include "support/HeldArticleSearchAPI.h"

#include <gtest/gtest.h>

namespace {

using state_testing::channel;
using state_testing::feed;
using state_testing::settle;
using testing_support::HeldAnswers;

ArticleSearchResult hit(qint64 articleID)
{
    ArticleSearchResult result;
    result.article = state_testing::post(articleID);
    result.snippet = QStringLiteral("<mark>match</mark> %1").arg(articleID);
    return result;
}

// The page number is set independently of the items, so a test can let the service answer with
// another page than the one asked for.
ArticleSearchPage resultPage(const std::vector<qint64>& ids, qint64 page, bool hasMore)
{
    ArticleSearchPage value;
    for (qint64 id : ids)
        value.items.push_back(hit(id));
    value.page = page;
    value.hasMore = hasMore;
    return value;
}

// Order and repeats are kept, so comparing the result also catches duplicates that slipped into a
// joined list.
std::vector<qint64> articleIDs(const std::vector<ArticleSearchResult>& results)
{
    std::vector<qint64> ids;
    for (const ArticleSearchResult& result : results)
        ids.push_back(result.article.id);
    return ids;
}

// A search state over faked service roles whose answers, and the typing pause, the test gives.
class ArticleSearchStateTest : public ::testing::Test {
protected:
    ArticleSearchStateTest()
    {
        // Stands in for the real typing delay. The coroutine takes the next held pause and ends
        // when the test succeeds it or when the token is cancelled, whichever comes first.
        state = std::make_unique<ArticleSearchState>(api, [this](CancellationToken token) -> QCoro::Task<void> {
            // The pause ends when the test ends it, or at once with the cancellation.
            const size_t index = pauses.count();
            // The index was read before this call because next() adds the new pause to the count;
            // reading it afterwards would point one too far.
            auto wait = pauses.next();
            token.whenCancelled([this, index] { cancelPause(index); });
            co_await std::move(wait);
        });
        // Counts change announcements, so a test can show that an update was ignored by finding
        // the number unchanged.
        state->onChange = [this] { ++changes; };
    }

    ~ArticleSearchStateTest() override
    {
        // Stopping comes first so that the state gives up its own work; then the open pauses and
        // requests are cancelled. The final settle() lets the coroutines finish while the members
        // they use still exist.
        state->stop();
        pauses.cancelPending();
        api.cancelPending();
        settle();
    }

    // A token can be cancelled after its pause has already been ended by the test. Failing an
    // answer a second time throws std::logic_error, which is expected here and ignored.
    void cancelPause(size_t index)
    {
        try {
            pauses.fail(index, CancelledError());
        } catch (const std::logic_error&) {
            // Already over.
        }
    }

    // Starts with a front page of `ids` and answers the channel and feed loads.
    void startWithFrontPage(std::vector<FeedItem> items = state_testing::posts({ 1, 2 }))
    {
        // Article 2 counts as read and channel 7 is known from the start. The channel and feed
        // requests that this sets off stay open until a test answers them.
        state->start(std::move(items), { 2 }, { channel(7) });
        settle();
    }

    // After settle() the pause has begun but no search request has been sent; that takes
    // endPause().
    void type(const QString& text, const ArticleSearchFilters& filters = {})
    {
        state->update(text, filters);
        settle();
    }

    // Ends the latest typing pause and lets the request go out.
    void endPause()
    {
        // The newest pause is the one that counts, since further typing cancels those before it.
        pauses.succeed(pauses.count() - 1);
        settle();
    }

    // Answers the newest search request. To answer an older one, or to fail one, a test goes to
    // `searchAnswers` with an index.
    void answerSearch(ArticleSearchPage page)
    {
        searchAnswers.succeed(searchAnswers.count() - 1, std::move(page));
        settle();
    }

    // Declared before the references below, which are bound to its members, and before the state,
    // which uses it until its own destruction.
    testing_support::HeldArticleSearchAPI api;
    HeldAnswers<std::vector<Channel>>& channelAnswers = api.channelAnswers;
    HeldAnswers<std::vector<Feed>>& feedAnswers = api.feedAnswers;
    HeldAnswers<FeedItemsPage>& frontAnswers = api.frontAnswers;
    HeldAnswers<ArticleSearchPage>& searchAnswers = api.searchAnswers;
    HeldAnswers<void> pauses;
    std::unique_ptr<ArticleSearchState> state;
    int changes = 0;
};

TEST_F(ArticleSearchStateTest, StartShowsTheGivenFrontPageWithItsReadStateAndLoadsTheLists)
{
    auto items = state_testing::posts({ 1, 2 });
    // The snippet of a front page article is made from its description: tags are removed and
    // entities decoded, so "&amp;" turns into "&".
    items[0].description = QStringLiteral("<p>First &amp; best</p>");
    startWithFrontPage(items);

    EXPECT_FALSE(state->isLoading());
    ASSERT_EQ(articleIDs(state->results()), (std::vector<qint64> { 1, 2 }));
    EXPECT_EQ(state->results()[0].snippet, QStringLiteral("First & best"));
    EXPECT_FALSE(state->results()[0].isRead);
    EXPECT_TRUE(state->results()[1].isRead);
    // The front page was handed over, so it isn't requested. The feeds are, and without a channel,
    // since no filter is set yet.
    EXPECT_TRUE(api.frontPageCall.calls.empty());
    ASSERT_EQ(api.feedsCall.calls.size(), 1u);
    EXPECT_EQ(std::get<0>(api.feedsCall.calls[0]), std::nullopt);

    channelAnswers.succeed(0, std::vector<Channel> { channel(8), channel(9) });
    Feed gone = feed(3, 8);
    gone.isUnavailable = true;
    // Four entries give two feeds: the unavailable one is left out and the second copy of feed 1
    // is dropped, while the order of the others is kept.
    feedAnswers.succeed(0, std::vector<Feed> { feed(1, 8), gone, feed(1, 8), feed(2, 9) });
    settle();
    EXPECT_EQ(state->channels().size(), 2u);
    ASSERT_EQ(state->feeds().size(), 2u);
    EXPECT_EQ(state->feeds()[0].id, 1);
    EXPECT_EQ(state->feeds()[1].id, 2);
}

// The lists are indexed when they arrive: the matches follow each new list, not the first.
TEST_F(ArticleSearchStateTest, MatchesTheChannelsAndFeedsOfTheLatestLists)
{
    // Generic because it is used for channels and feeds, and for a held copy of the matches.
    const auto ids = [](const auto& items) {
        std::vector<qint64> found;
        for (const auto& item : items)
            found.push_back(item.id);
        return found;
    };
    state->start(std::nullopt, {}, { channel(7, true, QStringLiteral("Rust weekly")) });
    settle();
    type(QStringLiteral("ru"));
    // The channel given at the start can be matched before the service has answered. Once the
    // answer replaces the list, channel 7 must no longer be found although its title would still
    // match.
    EXPECT_EQ(ids(state->matchingChannels()), std::vector<qint64> { 7 });
    EXPECT_TRUE(state->matchingFeeds().empty());

    channelAnswers.succeed(0, std::vector<Channel> { channel(8, true, QStringLiteral("Rust")), channel(9) });
    feedAnswers.succeed(0, std::vector<Feed> { feed(1, 8, QStringLiteral("Rusty bikes")), feed(2, 8) });
    settle();
    type(QStringLiteral("rust"));
    EXPECT_EQ(ids(state->matchingChannels()), std::vector<qint64> { 8 });
    EXPECT_EQ(ids(state->matchingFeeds()), std::vector<qint64> { 1 });
    // The rows on screen hold their matches while the next list loads and after it replaced
    // the one they came from.
    const PickedItems<Feed> shown = state->matchingFeeds();

    ArticleSearchFilters filters;
    filters.channelID = 9;
    type(QStringLiteral("rust"), filters);
    EXPECT_TRUE(state->matchingFeeds().empty()) << "the list is reloading";
    // The request for channel 9 is the second feed request, hence index 1. Feed 4, titled just
    // like the query, is expected ahead of feed 3 although the service lists it second.
    feedAnswers.succeed(1, std::vector<Feed> { feed(3, 9, QStringLiteral("Rust belt")), feed(4, 9, QStringLiteral("Rust")) });
    settle();
    EXPECT_EQ(ids(state->matchingFeeds()), (std::vector<qint64> { 4, 3 }));
    EXPECT_EQ(ids(shown), std::vector<qint64> { 1 });
    // Reads a title through the earlier matches, whose source list has been replaced by now. They
    // must keep that data usable by themselves.
    EXPECT_EQ(shown[0].title, QStringLiteral("Rusty bikes"));
    EXPECT_FALSE(shown == state->matchingFeeds());
}

TEST_F(ArticleSearchStateTest, FrontPageFailureShowsItsTextAndRetryLoadsAgain)
{
    // Without a given front page the state has to request one, so it is loading from the start.
    state->start(std::nullopt, {}, {});
    settle();
    EXPECT_TRUE(state->isLoading());
    ASSERT_EQ(api.frontPageCall.calls.size(), 1u);
    EXPECT_EQ(std::get<0>(api.frontPageCall.calls[0]), 48);

    frontAnswers.fail(0, APIError::transport(QStringLiteral("offline")));
    settle();
    EXPECT_FALSE(state->isLoading());
    // The user sees a fixed text for the front page, not the transport's own "offline".
    EXPECT_EQ(state->errorMessage(), QStringLiteral("Couldn’t load your front page. Please try again."));

    state->retry();
    // Checked before settle(): retry() switches to loading and clears the error inside the call,
    // not when the new request goes out.
    EXPECT_TRUE(state->isLoading());
    EXPECT_EQ(state->errorMessage(), std::nullopt);
    settle();
    FeedItemsPage page = state_testing::page({ 5 }, std::nullopt, false, { 5 });
    frontAnswers.succeed(1, page);
    settle();
    ASSERT_EQ(articleIDs(state->results()), (std::vector<qint64> { 5 }));
    // The read state comes from the answered page here, as no read IDs were passed to start().
    EXPECT_TRUE(state->results()[0].isRead);
}

TEST_F(ArticleSearchStateTest, TypingWaitsForThePauseAndSendsOneRequestForTheWholeText)
{
    startWithFrontPage();
    type(QStringLiteral("r"));
    type(QStringLiteral("ru"));
    type(QStringLiteral("rust"));
    // The old results are cleared and loading is shown as soon as a query is typed, although no
    // request has been sent yet.
    EXPECT_TRUE(state->isLoading());
    EXPECT_TRUE(state->results().empty());
    EXPECT_TRUE(api.searchArticlesCall.calls.empty());
    // Three texts started three pauses, but each new one cancelled the one before, so only the
    // pause for "rust" is open and one request follows.
    EXPECT_EQ(pauses.pendingCount(), 1u);

    endPause();
    ASSERT_EQ(api.searchArticlesCall.calls.size(), 1u);
    EXPECT_EQ(std::get<0>(api.searchArticlesCall.calls[0]), QStringLiteral("rust"));
    EXPECT_EQ(std::get<1>(api.searchArticlesCall.calls[0]), 1);

    answerSearch(resultPage({ 10, 11 }, 1, true));
    EXPECT_FALSE(state->isLoading());
    EXPECT_EQ(articleIDs(state->results()), (std::vector<qint64> { 10, 11 }));
}

TEST_F(ArticleSearchStateTest, TheQueryIsCappedThenTrimmedAndSpacesChangeNothing)
{
    struct Case {
        QString typed;
        QString searched;
    };
    const QString long250 = QStringLiteral(" ") + QString(249, QLatin1Char('a'));
    const QString family = QStringLiteral("👨‍👩‍👧");
    // The limit is 200 characters and applies before trimming: a space and 249 letters are cut to
    // the space and 199 letters, then trimmed to 199. Trimming first would have left 200. The
    // family emoji consists of several code points but counts as one character, so it fits as the
    // 200th after 199 letters and only the "c" is cut.
    const std::vector<Case> cases {
        { long250, QString(199, QLatin1Char('a')) },
        { QStringLiteral("  rust \n"), QStringLiteral("rust") },
        { QString(199, QLatin1Char('b')) + family + QStringLiteral("c"), QString(199, QLatin1Char('b')) + family },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArticleSearchState::effectiveQuery(c.typed), c.searched) << c.typed.toStdString();

    startWithFrontPage();
    type(QStringLiteral("rust"));
    const int before = changes;
    // The trailing space disappears in trimming, so the query is still "rust": no change is
    // announced and no second pause begins.
    type(QStringLiteral("rust "));
    EXPECT_EQ(changes, before);
    EXPECT_EQ(pauses.count(), 1u);
}

TEST_F(ArticleSearchStateTest, ClearingTheFieldShowsTheKeptFrontPageWithoutARequest)
{
    startWithFrontPage();
    type(QStringLiteral("rust"));
    endPause();
    answerSearch(resultPage({ 10 }, 1, false));
    // An empty query needs no pause and no request, because the front page was kept during the
    // search. Articles 1 and 2 are back at once.
    type(QString());
    EXPECT_FALSE(state->isLoading());
    EXPECT_EQ(articleIDs(state->results()), (std::vector<qint64> { 1, 2 }));
    EXPECT_TRUE(api.frontPageCall.calls.empty());
}

TEST_F(ArticleSearchStateTest, AChannelFilterReloadsTheFeedsAndRestartsTheSearch)
{
    startWithFrontPage();
    feedAnswers.succeed(0, std::vector<Feed> { feed(1, 7) });
    type(QStringLiteral("rust"));
    endPause();
    answerSearch(resultPage({ 10 }, 1, true));

    ArticleSearchFilters filters;
    filters.channelID = 7;
    type(QStringLiteral("rust"), filters);
    // The feeds of the old scope are dropped straight away instead of staying until the new ones
    // arrive. The feed request doesn't wait for the typing pause, whereas the search does.
    EXPECT_TRUE(state->feeds().empty());
    ASSERT_EQ(api.feedsCall.calls.size(), 2u);
    EXPECT_EQ(std::get<0>(api.feedsCall.calls[1]), 7);
    EXPECT_TRUE(state->results().empty());
    endPause();
    ASSERT_EQ(api.searchArticlesCall.calls.size(), 2u);
    // New filters start again at page 1, although the search before them had promised a further
    // page.
    EXPECT_EQ(std::get<1>(api.searchArticlesCall.calls[1]), 1);
    EXPECT_EQ(std::get<2>(api.searchArticlesCall.calls[1]).channelID, 7);

    const int before = changes;
    // The same text with the same filters is no change, so neither a search nor a feed request
    // follows.
    type(QStringLiteral("rust"), filters);
    EXPECT_EQ(changes, before);
    EXPECT_EQ(api.feedsCall.calls.size(), 2u);
}

TEST_F(ArticleSearchStateTest, PagesJoinWithoutDuplicatesAndTakeThePageNumberTheServiceGives)
{
    startWithFrontPage();
    type(QStringLiteral("rust"));
    endPause();
    answerSearch(resultPage({ 10, 11 }, 1, true));

    state->loadMore();
    settle();
    ASSERT_EQ(api.searchArticlesCall.calls.size(), 2u);
    EXPECT_EQ(std::get<1>(api.searchArticlesCall.calls[1]), 2);
    EXPECT_EQ(pauses.count(), 1u) << "paging does not wait for a pause";
    // Page 2 was asked for but the service calls its answer page 4, and the next request is
    // counted from there: 4 + 1 = 5. Article 11 repeats the first page and 12 comes twice within
    // this one; both are kept once.
    answerSearch(resultPage({ 11, 12, 12 }, 4, true));
    EXPECT_EQ(articleIDs(state->results()), (std::vector<qint64> { 10, 11, 12 }));

    state->loadMore();
    settle();
    EXPECT_EQ(std::get<1>(api.searchArticlesCall.calls[2]), 5);
}

// Asks for more at three moments when there is nothing to page from: before the first request,
// before its answer, and after an answer that said it was the last. Only the one search request
// may result.
TEST_F(ArticleSearchStateTest, LoadMoreWaitsForItsTurn)
{
    startWithFrontPage();
    type(QStringLiteral("rust"));
    state->loadMore(); // during the pause
    endPause();
    state->loadMore(); // while the first page is on its way
    settle();
    EXPECT_EQ(api.searchArticlesCall.calls.size(), 1u);
    answerSearch(resultPage({ 10 }, 1, false));
    state->loadMore(); // after the last page
    settle();
    EXPECT_EQ(api.searchArticlesCall.calls.size(), 1u);
}

TEST_F(ArticleSearchStateTest, LoadMoreSendsNothingWhileAPageIsOnItsWay)
{
    startWithFrontPage();
    type(QStringLiteral("rust"));
    endPause();
    answerSearch(resultPage({ 10 }, 1, true));
    state->loadMore();
    settle();
    ASSERT_EQ(api.searchArticlesCall.calls.size(), 2u);
    // The request for page 2 is still open, so a second call must not ask for page 2 again or skip
    // ahead to page 3.
    state->loadMore();
    settle();
    EXPECT_EQ(api.searchArticlesCall.calls.size(), 2u);
}

// Guards against endless paging when the service keeps promising more. Paging ends if a page adds
// nothing new or if its number is lower than the one asked for, even when, as in the third case,
// it does bring a new article.
TEST_F(ArticleSearchStateTest, AServiceThatRepeatsItsPagesIsNotAskedAgain)
{
    struct Case {
        const char* name;
        std::vector<qint64> ids;
        qint64 page;
    };
    // Page 1 brought 10 and 11 and promised more; each answer to page 2 still promises more.
    const Case cases[] = {
        { "page 1 again", { 10, 11 }, 1 },
        { "page 2 of nothing but duplicates", { 11, 10 }, 2 },
        { "a page number lower than asked, with new results", { 12 }, 1 },
        { "an empty page 2", {}, 2 },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        state->update(QString(), {});
        // The name of the case goes into the text so that each round has a query of its own and
        // begins a new search at page 1.
        type(QStringLiteral("rust %1").arg(each.name));
        endPause();
        answerSearch(resultPage({ 10, 11 }, 1, true));
        state->loadMore();
        settle();
        // Taken after the request for page 2 has gone out, so the comparison below covers only
        // what the three further calls would send.
        const size_t sent = api.searchArticlesCall.calls.size();
        answerSearch(resultPage(each.ids, each.page, true));
        for (int more = 0; more < 3; ++more)
            state->loadMore();
        settle();
        EXPECT_EQ(api.searchArticlesCall.calls.size(), sent);
        EXPECT_FALSE(state->isLoading());
    }
}

TEST_F(ArticleSearchStateTest, RetryRepeatsThePageThatFailed)
{
    startWithFrontPage();
    type(QStringLiteral("rust"));
    endPause();
    searchAnswers.fail(0, APIError::transport(QStringLiteral("The network is down")));
    settle();
    ASSERT_TRUE(state->errorMessage());
    EXPECT_FALSE(state->isLoading());

    state->retry();
    settle();
    // The first page failed, so the retry asks for page 1 again. It also goes out without a typing
    // pause.
    EXPECT_EQ(std::get<1>(api.searchArticlesCall.calls[1]), 1);
    answerSearch(resultPage({ 10 }, 1, true));

    state->loadMore();
    settle();
    searchAnswers.fail(2, APIError::transport(QStringLiteral("The network is down")));
    settle();
    EXPECT_EQ(articleIDs(state->results()), (std::vector<qint64> { 10 })) << "earlier results stay";
    // After a failure loadMore() sends nothing; only retry() goes on, and it repeats page 2, so no
    // page is skipped between 10 and 11.
    state->loadMore();
    settle();
    EXPECT_EQ(api.searchArticlesCall.calls.size(), 3u) << "no paging past a failure";

    state->retry();
    settle();
    ASSERT_EQ(api.searchArticlesCall.calls.size(), 4u);
    EXPECT_EQ(std::get<1>(api.searchArticlesCall.calls[3]), 2);
    answerSearch(resultPage({ 11 }, 2, false));
    EXPECT_EQ(articleIDs(state->results()), (std::vector<qint64> { 10, 11 }));
}

TEST_F(ArticleSearchStateTest, ASupersededAnswerChangesNothing)
{
    startWithFrontPage();
    type(QStringLiteral("rust"));
    endPause();
    type(QStringLiteral("go"));
    endPause();
    ASSERT_EQ(api.searchArticlesCall.calls.size(), 2u);
    // Answers the request for "rust" although "go" has replaced it. The late page must neither
    // show article 10 nor end the loading state, which now belongs to the second request.
    searchAnswers.succeed(0, resultPage({ 10 }, 1, false));
    settle();
    EXPECT_TRUE(state->isLoading());
    EXPECT_TRUE(state->results().empty());
    answerSearch(resultPage({ 20 }, 1, false));
    EXPECT_EQ(articleIDs(state->results()), (std::vector<qint64> { 20 }));
}

TEST_F(ArticleSearchStateTest, StopDuringThePauseSendsNothing)
{
    startWithFrontPage();
    type(QStringLiteral("rust"));
    state->stop();
    settle();
    // Stopping cancels the token, which ends the held pause through cancelPause(). The cancelled
    // pause must not be taken for a finished one, or the request would go out.
    EXPECT_EQ(pauses.pendingCount(), 0u);
    EXPECT_TRUE(api.searchArticlesCall.calls.empty());
}

// A sheet hidden while requests run, then shown again, asks again for what it was waiting for,
// instead of waiting for ever.
TEST_F(ArticleSearchStateTest, ResumeRestartsTheRequestsThatStopCutShort)
{
    state->start(std::nullopt, {}, {});
    settle();
    state->stop();
    settle();
    // Stopping leaves the loading state on, since the front page is still owed. resume() then
    // sends front page, channels and feeds a second time, and the answer goes to index 1.
    EXPECT_TRUE(state->isLoading());
    state->resume();
    settle();
    ASSERT_EQ(api.frontPageCall.calls.size(), 2u);
    EXPECT_EQ(api.channelsCall.calls.size(), 2u);
    EXPECT_EQ(api.feedsCall.calls.size(), 2u);
    frontAnswers.succeed(1, state_testing::page({ 3 }));
    settle();
    EXPECT_FALSE(state->isLoading());

    type(QStringLiteral("rust"));
    endPause();
    answerSearch(resultPage({ 10 }, 1, true));
    state->loadMore();
    settle();
    state->stop();
    settle();
    EXPECT_TRUE(state->isLoading());
    state->resume();
    settle();
    // The requests are page 1, page 2 that was cut short, and page 2 again. The results of page 1
    // are kept throughout, so the repeated page is joined to them as usual.
    ASSERT_EQ(api.searchArticlesCall.calls.size(), 3u);
    EXPECT_EQ(std::get<1>(api.searchArticlesCall.calls[2]), 2) << "the page that was cut short";
    answerSearch(resultPage({ 11 }, 2, false));
    EXPECT_FALSE(state->isLoading());
    EXPECT_EQ(articleIDs(state->results()), (std::vector<qint64> { 10, 11 }));

    // The last search has been answered in full, so stopping interrupts no search and resuming has
    // none to repeat.
    state->stop();
    state->resume();
    settle();
    EXPECT_EQ(api.searchArticlesCall.calls.size(), 3u) << "nothing was on its way";
}

} // namespace
