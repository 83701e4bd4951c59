/*
 * Checks how AppState loads its lists, articles, highlights and navigation, and which
 * notifications it posts on the way. The tests start an action, hold its answer back, then release
 * it and compare three things: the state, the recorded notifications and the calls that reached
 * the fakes. Much of this is about order, such as late answers, superseded selections and loads
 * that overlap. The fixture is new for each test, so indexes of calls and answers start at 0 in
 * each one.
 */
#include "AppStateFixture.h"

#include "Networking/APIError.h"

namespace {

using namespace state_testing;
namespace Name = NotificationName;

// Passed to the recorder as a filter, so that other notifications do not disturb a comparison of
// order.
const std::vector<QString> listNotifications { Name::selectionChanged, Name::newPostsChanged, Name::loadingChanged,
    Name::itemsChanged };

TEST_F(AppStateTest, ASelectionLoadsItsFirstPageWithTheNotificationsInOrder)
{
    // Nothing is settled before the first check, so it sees just what setSelection posts before it
    // returns.
    NotificationRecorder recorder;
    state->setSelection(SidebarSelection::channel(5));
    // The load starts on the next turn, after the selection was announced.
    EXPECT_EQ(recorder.names(listNotifications), (std::vector<QString> { Name::newPostsChanged, Name::selectionChanged }));
    EXPECT_TRUE(postsAPI.postsCall.calls.empty());
    settle();
    ASSERT_EQ(postsAPI.postsCall.calls.size(), 1u);
    EXPECT_EQ(std::get<0>(postsAPI.postsCall.calls[0]), SidebarSelection::channel(5));
    // A request without a cursor asks for the first page.
    EXPECT_EQ(std::get<1>(postsAPI.postsCall.calls[0]), std::nullopt);
    EXPECT_TRUE(state->isLoadingItems());
    // Taken while the load is still open: the answer has to fill this same list session and not
    // begin another.
    const QUuid session = state->itemsSessionID();

    answerPage(page({ 3, 2, 1 }, QStringLiteral("next"), true, { 2 }));
    // The recorder was not cleared, so the first two names are those of the selection. Loading is
    // then announced twice, once when it begins and once when it ends, and the last pair comes
    // with the answer.
    EXPECT_EQ(recorder.names(listNotifications),
        (std::vector<QString> { Name::newPostsChanged, Name::selectionChanged, Name::newPostsChanged, Name::loadingChanged,
            Name::itemsChanged, Name::loadingChanged, Name::itemsChanged }));
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 3, 2, 1 }));
    EXPECT_EQ(state->itemsSessionID(), session);
    EXPECT_TRUE(state->hasMore());
    EXPECT_TRUE(state->isRead(2));
    EXPECT_FALSE(state->isLoadingItems());

    // The same selection again changes nothing.
    recorder.clear();
    state->setSelection(SidebarSelection::channel(5));
    settle();
    // Unfiltered on purpose: no notification of any kind may come from selecting the same list
    // again.
    EXPECT_TRUE(recorder.posts.empty());
    EXPECT_EQ(postsAPI.postsCall.calls.size(), 1u);
}

// Requests are numbered in the order of the selections: channels 5 and 6 are 0 and 1, channels 7
// and 8 are 2 and 3.
TEST_F(AppStateTest, AFirstPageForASupersededSelectionIsDropped)
{
    select(SidebarSelection::channel(5));
    select(SidebarSelection::channel(6));
    // The newer list answers first, the older one late.
    pageAnswers.succeed(1, page({ 60, 61 }));
    settle();
    // Starts after the newer list is shown, so anything it records comes from the late answer.
    NotificationRecorder recorder;
    pageAnswers.succeed(0, page({ 50, 51 }));
    settle();
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 60, 61 }));
    EXPECT_TRUE(recorder.posts.empty());

    // A late failure is dropped the same way.
    select(SidebarSelection::channel(7));
    select(SidebarSelection::channel(8));
    pageAnswers.fail(2, APIError::http(500, QStringLiteral("late")));
    settle();
    EXPECT_FALSE(state->itemsError());
    // Request 3, for channel 8, is still unanswered. The late failure of request 2 must not end
    // the loading state that belongs to it.
    EXPECT_TRUE(state->isLoadingItems());
}

TEST_F(AppStateTest, AFailedFirstPageLeavesAnEmptyListWithTheMessage)
{
    select(SidebarSelection::latest());
    NotificationRecorder recorder;
    // Kept in a variable so that the expected text comes from the error itself and not from a copy
    // of its wording.
    const APIError error = APIError::http(503, QStringLiteral("maintenance"));
    pageAnswers.fail(0, error);
    settle();
    EXPECT_EQ(state->itemsError(), error.message());
    EXPECT_TRUE(state->items().empty());
    EXPECT_FALSE(state->isLoadingItems());
    // A failure posts the same pair as a page that arrives, so views need no separate path for it.
    EXPECT_EQ(recorder.names(), (std::vector<QString> { Name::loadingChanged, Name::itemsChanged }));

    // The next selection clears it.
    state->setSelection(SidebarSelection::channel(1));
    settle();
    // Channel 1 has not been answered yet, so the message goes with the new selection and does not
    // wait for a page to succeed.
    EXPECT_FALSE(state->itemsError());
}

TEST_F(AppStateTest, CollectionsEmptyTheListWithoutARequest)
{
    // Begins with a filled list, so the first round proves that old items are removed.
    show(SidebarSelection::latest(), page({ 1, 2 }));
    for (const SidebarSelection& selection : { SidebarSelection::bookmarks(), SidebarSelection::bookmarkSite("site"),
             SidebarSelection::highlights(std::nullopt) }) {
        NotificationRecorder recorder;
        state->setSelection(selection);
        settle();
        EXPECT_TRUE(state->items().empty());
        EXPECT_FALSE(state->isLoadingItems());
        EXPECT_EQ(recorder.count(Name::loadingChanged), 2u);
        // Posted in each round, even in the second and third, where the list was already empty.
        EXPECT_EQ(recorder.count(Name::itemsChanged), 1u);
    }
    // The one request is that of the latest posts at the start.
    EXPECT_EQ(postsAPI.postsCall.calls.size(), 1u);
}

// The rows build on one another, because a selection that is no home list leaves the previous home
// in place.
TEST_F(AppStateTest, OnlyHomeListsBecomeTheHomeSelection)
{
    struct Case {
        SidebarSelection selection;
        SidebarSelection home;
    };
    // Feed 9 inside channel 5 becomes feed 9 without a channel. Channel 5 then keeps that feed as
    // home, and saved search 2 keeps the latest posts from the row before it.
    const std::vector<Case> cases {
        { SidebarSelection::feed(std::nullopt, 9), SidebarSelection::feed(std::nullopt, 9) },
        { SidebarSelection::feed(5, 9), SidebarSelection::feed(std::nullopt, 9) },
        { SidebarSelection::channel(5), SidebarSelection::feed(std::nullopt, 9) },
        { SidebarSelection::latest(), SidebarSelection::latest() },
        { SidebarSelection::savedSearch(2, std::nullopt), SidebarSelection::latest() },
        { SidebarSelection::frontPage(), SidebarSelection::frontPage() },
    };
    for (const Case& c : cases) {
        state->setSelection(c.selection);
        // Checked without settling: the home selection is already updated when setSelection
        // returns.
        EXPECT_EQ(state->homeSelection(), c.home);
    }
}

TEST_F(AppStateTest, OnlyAnotherSavedSearchReloadsTheFeedsWithMatches)
{
    state->setSelection(SidebarSelection::savedSearch(7, std::nullopt));
    // Made in the same turn as the selection before it. Narrowing search 7 to feed 3 loads another
    // list of posts, but the feeds with matches are still those of search 7.
    state->setSelection(SidebarSelection::savedSearch(7, 3));
    settle();
    ASSERT_EQ(savedSearchAPI.savedSearchFeedsCall.calls.size(), 1u);
    state->setSelection(SidebarSelection::savedSearch(8, 3));
    settle();
    ASSERT_EQ(savedSearchAPI.savedSearchFeedsCall.calls.size(), 2u);
    EXPECT_EQ(std::get<0>(savedSearchAPI.savedSearchFeedsCall.calls[1]), 8);
    // Every selection reloaded the list.
    EXPECT_EQ(postsAPI.postsCall.calls.size(), 3u);
}

// Search 7 is in the loaded list and search 8 is not, which alone decides whose feeds are kept.
TEST_F(AppStateTest, TheFeedsWithMatchesApplyOnlyToAListedSearch)
{
    auto loading = state->loadSavedSearches();
    savedSearchListAnswers.succeed(0, SavedSearchList { { savedSearch(7) } });
    testing_support::await(std::move(loading));

    SavedSearchFeed match;
    match.id = 40;
    match.matchCount = 3;
    NotificationRecorder recorder;
    auto listed = state->loadSavedSearchFeeds(7);
    auto unlisted = state->loadSavedSearchFeeds(8);
    // The answer for search 8 comes first and is dropped without an error, so its load still
    // finishes normally. That leaves one entry and one notification, both from search 7.
    savedSearchFeedAnswers.succeed(1, { match });
    savedSearchFeedAnswers.succeed(0, { match });
    testing_support::await(std::move(listed));
    testing_support::await(std::move(unlisted));
    EXPECT_EQ(state->savedSearchFeeds().size(), 1u);
    EXPECT_EQ(state->savedSearchFeeds().at(7), std::vector<SavedSearchFeed> { match });
    EXPECT_EQ(recorder.count(Name::savedSearchesChanged), 1u);
}

// The page claims to have more but gives no cursor to continue from, so the state must not offer
// another page.
TEST_F(AppStateTest, ACursorlessPageEndsPaging)
{
    show(SidebarSelection::latest(), page({ 1 }, std::nullopt, true));
    EXPECT_FALSE(state->hasMore());
}

TEST_F(AppStateTest, TheFirstPageOfASavedSearchClearsItsNewCount)
{
    auto loading = state->loadSavedSearches();
    // Search 7 starts with 4 new posts and search 8 with none, which gives one case with a count
    // to clear and one without.
    savedSearchListAnswers.succeed(0, SavedSearchList { { savedSearch(7, {}, 4), savedSearch(8) } });
    testing_support::await(std::move(loading));
    select(SidebarSelection::savedSearch(7, std::nullopt));
    // Starts after the selection, so the single change it counts comes from the arriving page.
    NotificationRecorder recorder;
    answerPage(page({ 1 }));
    EXPECT_EQ(state->savedSearches()[0].newCount, 0);
    EXPECT_FALSE(state->savedSearches()[0].hasMoreNew);
    EXPECT_EQ(recorder.count(Name::savedSearchesChanged), 1u);
    ASSERT_EQ(savedSearchAPI.markSavedSearchViewedCall.calls.size(), 1u);

    // Nothing to clear: nothing posted, the service is told all the same.
    select(SidebarSelection::savedSearch(8, std::nullopt));
    // Cleared only after selecting, for the same reason as above.
    recorder.clear();
    answerPage(page({ 2 }));
    EXPECT_EQ(recorder.count(Name::savedSearchesChanged), 0u);
    EXPECT_EQ(savedSearchAPI.markSavedSearchViewedCall.calls.size(), 2u);
}

// The first visit fills the cache, and the latest posts then replace the list. What shows on the
// return can therefore come only from the cache.
TEST_F(AppStateTest, TheCachedFrontPageShowsAtOnceAndIsOnlyChecked)
{
    show(SidebarSelection::frontPage(), page({ 3, 2, 1 }, QStringLiteral("n"), true));
    ASSERT_TRUE(state->cachedFrontPageItems());
    show(SidebarSelection::latest(), page({ 9 }));

    NotificationRecorder recorder;
    state->setSelection(SidebarSelection::frontPage());
    settle();
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 3, 2, 1 }));
    EXPECT_FALSE(state->isLoadingItems());
    // The cached page had more posts, but paging stays off until the check is answered.
    EXPECT_FALSE(state->hasMore());
    EXPECT_FALSE(state->frontPageValidated());
    // The check's request went out at once: no refresh and no pause on the front page.
    EXPECT_EQ(postsAPI.postsCall.calls.size(), 3u);
    EXPECT_TRUE(postsAPI.refreshFeedsCall.calls.empty());
    EXPECT_EQ(pauses.count(), 0u);

    // The same ids come back with another cursor: the list is confirmed, paging is possible again
    // and no posts are waiting to be shown.
    answerPage(page({ 3, 2, 1 }, QStringLiteral("fresh"), true));
    EXPECT_TRUE(state->frontPageValidated());
    EXPECT_TRUE(state->hasMore());
    EXPECT_FALSE(state->hasPendingPosts());

    // An empty cache loads like any other list.
    select(SidebarSelection::latest());
    answerPage(page({}));
    EXPECT_TRUE(state->items().empty());
}

TEST_F(AppStateTest, OpeningAnArticleMarksItReadAndTracksEveryOpening)
{
    show(SidebarSelection::feed(5, 40), page({ 1, 2 }));
    NotificationRecorder recorder;
    state->setSelectedItemID(1);
    // Both come before setSelectedItemID returns; the second carries the id of the post as its
    // object.
    EXPECT_EQ(recorder.names(), (std::vector<QString> { Name::selectionChanged, Name::readStateChanged }));
    EXPECT_EQ(recorder.lastObject(Name::readStateChanged).value<qint64>(), 1);
    EXPECT_EQ(state->selectedItem()->id, 1);

    // Opening it again is another detail view, but nothing new to save or announce.
    state->closeArticle();
    recorder.clear();
    state->setSelectedItemID(1);
    EXPECT_EQ(recorder.names(), std::vector<QString> { Name::selectionChanged });
    // The tracking requests are read only after the loop has turned.
    settle();
    EXPECT_EQ(eventsSent(), (std::vector<QString> { "detail_view 1 channel 5", "detail_view 1 channel 5" }));
}

// The opened post belongs to feed 40 in every row, so the channel can come only from the
// selection: feed 40 under channel 6 names channel 6, and feed 40 without a channel names none.
TEST_F(AppStateTest, TrackingNamesTheChannelOfTheSelection)
{
    struct Case {
        SidebarSelection selection;
        QString expected;
    };
    const std::vector<Case> cases {
        { SidebarSelection::channel(5), "detail_view 1 channel 5" },
        { SidebarSelection::feed(6, 40), "detail_view 1 channel 6" },
        { SidebarSelection::feed(std::nullopt, 40), "detail_view 1" },
        { SidebarSelection::savedSearch(3, std::nullopt), "detail_view 1" },
        { SidebarSelection::latest(), "detail_view 1" },
    };
    for (const Case& c : cases) {
        // Forgets the events of earlier rows, so each row is compared with its own single event.
        transport->exchanges.clear();
        show(c.selection, page({ 1 }));
        state->setSelectedItemID(1);
        settle();
        EXPECT_EQ(eventsSent(), std::vector<QString> { c.expected });
    }
}

// Both requests are open before either is answered, so the choice between them cannot rest on one
// having finished early. Article 12 stays because it was asked for last.
TEST_F(AppStateTest, OnlyTheLastOpeningShowsItsArticle)
{
    auto first = state->openArticle(11);
    auto second = state->openArticle(12);
    ASSERT_EQ(transport->openCount(QStringLiteral("/feed-item")), 2u);
    // The second answers first.
    transport->answerData(QStringLiteral("/feed-item"), R"({"id": 11})");
    transport->answerData(QStringLiteral("/feed-item"), R"({"id": 12})");
    testing_support::await(std::move(second));
    // The opening that was passed over still ends normally; its caller gets no error.
    testing_support::await(std::move(first));
    EXPECT_EQ(state->selectedItemID(), 12);
    EXPECT_EQ(state->selectedItem()->id, 12);
}

// There are three ways to show nothing, and callers can tell them apart: after a sign-out the
// opening ends quietly, a cancelled one throws CancelledError, and a failed request throws its
// APIError.
TEST_F(AppStateTest, AnArticleArrivingAfterSignOutOrCancellationIsNotShown)
{
    auto opening = state->openArticle(11);
    // Changed while the request is open, so the session has to be checked again once the article
    // arrives.
    signedIn = false;
    transport->answerData(QStringLiteral("/feed-item"), R"({"id": 11})");
    testing_support::await(std::move(opening));
    EXPECT_FALSE(state->selectedItemID());

    signedIn = true;
    CancellationToken cancellation;
    auto cancelled = state->openArticle(12, cancellation);
    cancellation.cancel();
    transport->answerData(QStringLiteral("/feed-item"), R"({"id": 12})");
    EXPECT_THROW(testing_support::await(std::move(cancelled)), CancelledError);
    EXPECT_FALSE(state->selectedItemID());

    auto failing = state->openArticle(13);
    transport->answer(QStringLiteral("/feed-item"), 404, "{}");
    EXPECT_THROW(testing_support::await(std::move(failing)), APIError);
}

// The highlight has a bookmark slug and no item id, so there is no article to fetch. Switching to
// the bookmarks and focusing the highlight is all that happens.
TEST_F(AppStateTest, AHighlightOfABookmarkOpensTheBookmarksWithoutARequest)
{
    Highlight highlight;
    highlight.id = 4;
    highlight.bookmarkSlug = QStringLiteral("saved-page");
    NotificationRecorder recorder;
    testing_support::await(state->openHighlight(highlight));
    EXPECT_EQ(state->selection(), SidebarSelection::bookmarks());
    EXPECT_EQ(state->focusedHighlight(), highlight);
    EXPECT_EQ(recorder.lastObject(Name::highlightFocused).value<Highlight>(), highlight);
    EXPECT_TRUE(transport->exchanges.empty());
}

TEST_F(AppStateTest, AHighlightMadeInTheWebViewOpensItsArticleInTheWebView)
{
    // The source view of the highlight is stored as the reader mode. Two different values show
    // that it is written in each round and does not merely match a default.
    for (const QString& view : { QStringLiteral("web"), QStringLiteral("reader") }) {
        Highlight highlight;
        highlight.id = 4;
        highlight.itemID = 21;
        highlight.sourceView = view;
        // Both rounds open article 21; without closing it, the second would start with that
        // article already selected.
        state->closeArticle();
        NotificationRecorder recorder;
        auto opening = state->openHighlight(highlight);
        transport->answerData(QStringLiteral("/feed-item"), R"({"id": 21})");
        testing_support::await(std::move(opening));
        EXPECT_EQ(AppConfig::defaults().string(QStringLiteral("readerMode")), view);
        EXPECT_EQ(state->selectedItemID(), 21);
        EXPECT_EQ(state->focusedHighlight(), highlight);
        // The selection has to be announced first, so that whoever handles the focus finds the
        // article already selected.
        EXPECT_EQ(recorder.names({ Name::selectionChanged, Name::highlightFocused }),
            (std::vector<QString> { Name::selectionChanged, Name::highlightFocused }));
    }
}

// All of this happens before openBookmark returns; there is nothing to await or settle. The
// bookmark itself travels as the object of the notification.
TEST_F(AppStateTest, OpeningABookmarkAnnouncesItAfterSwitchingToTheBookmarks)
{
    Bookmark bookmark;
    bookmark.slug = QStringLiteral("saved-page");
    NotificationRecorder recorder;
    state->openBookmark(bookmark);
    EXPECT_EQ(state->selection(), SidebarSelection::bookmarks());
    EXPECT_EQ(recorder.names({ Name::selectionChanged, Name::bookmarkOpened }),
        (std::vector<QString> { Name::selectionChanged, Name::bookmarkOpened }));
    EXPECT_EQ(recorder.lastObject(Name::bookmarkOpened).value<Bookmark>().slug, "saved-page");
}

// A failed channel load ends without throwing, and its message goes to the error of the post list.
// With a post on screen, the second failure leaves that error unset.
TEST_F(AppStateTest, AFailedChannelLoadShowsOnlyOverAnEmptyList)
{
    auto loading = state->loadChannels();
    channelAnswers.fail(0, APIError::transport(QStringLiteral("offline")));
    testing_support::await(std::move(loading));
    EXPECT_EQ(state->itemsError(), APIError::transport(QStringLiteral("offline")).message());

    show(SidebarSelection::latest(), page({ 1 }));
    auto again = state->loadChannels();
    channelAnswers.fail(1, APIError::transport(QStringLiteral("offline")));
    testing_support::await(std::move(again));
    EXPECT_FALSE(state->itemsError());
}

// The answers are given in another order than the loads are listed in, and each result is checked
// before the next is needed, so no load may wait for another.
TEST_F(AppStateTest, LoadEverythingRunsItsFourLoadsTogether)
{
    signedIn = true;
    auto everything = state->loadEverything();
    settle();
    // All four requests are out before any answer.
    EXPECT_EQ(navigation.channelsCall.calls.size(), 1u);
    EXPECT_EQ(transport->openCount(QStringLiteral("/user")), 1u);
    EXPECT_EQ(postsAPI.postsCall.calls.size(), 1u);
    EXPECT_EQ(savedSearchAPI.savedSearchesCall.calls.size(), 1u);

    // Each applies its answer when it arrives, in any order.
    savedSearchListAnswers.succeed(0, SavedSearchList { { savedSearch(7) } });
    settle();
    EXPECT_EQ(state->savedSearches().size(), 1u);
    NotificationRecorder recorder;
    transport->answerData(QStringLiteral("/user"), R"({"id": 1, "username": "ada"})");
    settle();
    EXPECT_EQ(state->profile()->username, "ada");
    // The notification carries the state itself, not the profile; listeners read the profile from
    // it.
    EXPECT_EQ(recorder.lastObject(Name::profileChanged).value<QObject*>(), state.get());
    answerPage(page({ 1, 2 }));
    channelAnswers.succeed(0, { channel(5) });
    settle();
    // The feeds belong to the channel load. Their request needs the settle after the channel
    // answer, so this has to come later.
    feedAnswers.succeed(0, { feed(40, 5) });
    testing_support::await(std::move(everything));
    EXPECT_EQ(state->channels().size(), 1u);
    EXPECT_EQ(state->allFeeds().size(), 1u);
    EXPECT_EQ(recordIDs(state->items()), (std::vector<qint64> { 1, 2 }));
}

} // namespace
