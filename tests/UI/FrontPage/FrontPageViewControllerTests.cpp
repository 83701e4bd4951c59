/*
 * Drives the real page controller over a state whose service answers are given by hand, and checks
 * what the user meets: card frames, focus, scrolling, covers, fades, impressions and footer texts.
 * A test usually puts a list into the state with show(), builds the page with showPage(), then
 * scrolls, clicks or answers a pending request. The layout runs in steps over several turns of the
 * event loop, so tests that depend on cards below the screen first wait until the arranging ends.
 * Covers come from an HTTP server inside the fixture.
 */
#include "State/AppStateFixture.h"
#include "support/FirstPaint.h"

#include "Networking/APIError.h"
#include "Platform/NotificationCenter.h"
#include "Support/ArticleImageCache.h"
#include "Support/ImageLoader.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/ArticleImageView.h"
#include "UI/Foundation/RuledDocumentView.h"
#include "UI/FrontPage/FrontPageGeometry.h"
#include "UI/FrontPage/FrontPageViewController.h"
#include "UI/FrontPage/FrontTopChannelCard.h"
#include "support/Await.h"
#include "support/ImageFixtures.h"
#include "support/StaticHttpServer.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

using namespace state_testing;

class FrontPageTest : public AppStateTest {
protected:
    FrontPageTest()
    {
        // Wider than the boxes of the image row, so that a cover decoded for its card can be told
        // from the picture as it came.
        server.serve(QStringLiteral("/cover.png"), { testing_support::encoded(testing_support::solidImage(1200, 700)), "image/png" });
    }

    // Posts with a picture for positive ids, without for negative ones.
    FeedItemsPage frontPage(std::initializer_list<qint64> ids, std::optional<QString> cursor = std::nullopt,
        bool hasMore = false, std::vector<FrontTopChannel> channels = {})
    {
        FeedItemsPage value;
        for (qint64 id : ids) {
            // Text posts get 1000 added to their id, so that 1 and -1 can be on one page: -1
            // becomes post 1001. Cards and events are looked up by this final id.
            FeedItem item = post(std::abs(id) + (id < 0 ? 1000 : 0));
            item.url = QStringLiteral("https://news.example/%1").arg(item.id);
            item.description = QStringLiteral("One sentence of the story. And another one after it.");
            if (id > 0)
                item.imageURL = server.url(QStringLiteral("/cover.png")).toString();
            value.items.push_back(item);
        }
        value.nextCursor = std::move(cursor);
        value.hasMore = hasMore;
        value.topChannels = std::move(channels);
        return value;
    }

    FrontPageViewController* showPage(int width = 1000, int height = 600)
    {
        // A new controller replaces the one before, so a test can call this again to see the same
        // state at another width. settle() at the end doesn't mean that the cards below the screen
        // are placed; waitUntilArranged() is there for that.
        page = std::make_unique<FrontPageViewController>(state.get());
        page->resize(width, height);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        settle();
        return page.get();
    }

    // The arrangement is done in steps: cards below the screen have their places once it ends,
    // which takes long on an unoptimised, instrumented build.
    void waitUntilArranged()
    {
        ASSERT_TRUE(testing_support::waitUntil([&] { return !page->isArranging(); }, 60000));
    }

    // at() throws for an id without a card, so a missing card fails the test instead of giving a
    // null pointer.
    FrontPageCard* card(qint64 id) const { return page->cards().at(id); }
    QScrollBar* scrollBar() const { return page->scrollArea()->verticalScrollBar(); }
    double viewportHeight() const { return page->scrollArea()->viewport()->height(); }

    std::vector<QString> impressions() const
    {
        std::vector<QString> sent;
        for (const QString& event : eventsSent()) {
            if (event.startsWith(QStringLiteral("impression")))
                sent.push_back(event);
        }
        return sent;
    }

    // Counts the loads made by show() as well as those for further pages, so tests compare it with
    // a count taken earlier or expect 2 for the first further page.
    size_t pageRequests() const { return postsAPI.postsCall.calls.size(); }

    // Replaces the front page as the user does on coming back to it: the page kept from before
    // in a new items session, then the fresh one applied as new posts.
    void replaceFrontPage(FeedItemsPage value)
    {
        show(SidebarSelection::latest(), frontPage({ 50 }));
        show(SidebarSelection::frontPage(), std::move(value));
        state->loadNewPosts();
        settle();
    }

    // A check for new posts brings `fresh` from the service, and the person asks for it.
    void askForNewPosts(FeedItemsPage fresh)
    {
        // Started but not awaited: the answer can be given only to a request already made, and
        // waiting before answerPage() would wait for an answer that nobody gives. The tests that
        // call loadMoreItems() and refreshFeeds() keep the same order.
        auto check = state->checkForNewPosts(QDateTime::currentDateTimeUtc().addSecs(3600));
        answerPage(std::move(fresh));
        testing_support::await(std::move(check));
        ASSERT_TRUE(state->hasPendingPosts());
        // Unlike replaceFrontPage() this doesn't settle, so that the caller can still find the
        // fade running.
        state->loadNewPosts();
    }

    StaticHttpServer server;
    // Declared after the server, so the page is destroyed before the server its covers come from.
    std::unique_ptr<FrontPageViewController> page;
};

FrontTopChannel topChannel(qint64 id)
{
    FrontTopChannel channel;
    channel.id = id;
    channel.slug = QStringLiteral("c%1").arg(id);
    channel.name = QStringLiteral("Channel %1").arg(id);
    channel.feedCount = 2;
    return channel;
}

TEST_F(FrontPageTest, AnAppendedPageKeepsEveryCardAndANewSessionRebuildsThem)
{
    show(SidebarSelection::frontPage(), frontPage({ 1, 2, 3, 4, 5, 6, 7, 8, -1, 9, 10, -2 }, QStringLiteral("p2"), true));
    showPage(1000, 400);
    ASSERT_EQ(page->cards().size(), 12u);
    // A QPointer becomes null when its card is deleted. That shows a rebuild even for posts 1, 2
    // and 3, which are on the new page too and would be found again by id.
    std::map<qint64, QPointer<FrontPageCard>> before;
    for (const auto& [id, shown] : page->cards())
        before.emplace(id, shown);

    auto more = state->loadMoreItems();
    answerPage(frontPage({ 11, -3 }, QStringLiteral("p3"), true));
    testing_support::await(std::move(more));
    EXPECT_EQ(page->cards().size(), 14u);
    for (const auto& [id, kept] : before)
        EXPECT_EQ(page->cards().at(id), kept.data()) << id;

    // Away from the top first, so that the 0 at the end shows that the new session went back
    // there.
    scrollBar()->setValue(300);
    replaceFrontPage(frontPage({ 1, 2, 3 }));
    EXPECT_EQ(page->cards().size(), 3u);
    for (const auto& [id, old] : before)
        EXPECT_TRUE(old.isNull()) << id;
    EXPECT_EQ(scrollBar()->value(), 0);
}

TEST_F(FrontPageTest, NewPostsFadeInOnScreenAndStopWhenAnArticleOpens)
{
    show(SidebarSelection::frontPage(), frontPage({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }));
    showPage(1000, 400);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !page->isArranging(); }));

    askForNewPosts(frontPage({ 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34 }));
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->fades().isRunning(); }));

    // Card frames are in document coordinates, so the part on screen starts at the scroll value
    // and has the size of the viewport.
    const QRectF visible(QPointF(0, scrollBar()->value()), QSizeF(page->scrollArea()->viewport()->size()));
    for (const auto& [id, shown] : page->cards()) {
        SCOPED_TRACE(id);
        if (shown->isVisible() && shown->frame().intersects(visible))
            EXPECT_LT(page->fades().opacity(id), 1.0) << "on screen: fading in";
        else
            EXPECT_EQ(page->fades().opacity(id), 1.0) << "off screen: shown as it is";
    }
    // The loop above read the page's record of the fades; this reads the opacity the card itself
    // has taken on.
    EXPECT_LT(card(21)->fadeOpacity(), 1.0);

    // Opening an article has to end the fade with the cards fully opaque, not stop them half way.
    QTest::mouseClick(card(21), Qt::LeftButton);
    EXPECT_EQ(state->selectedItemID(), 21);
    EXPECT_FALSE(page->fades().isRunning());
    for (const auto& [id, shown] : page->cards())
        EXPECT_EQ(shown->fadeOpacity(), 1.0) << id;
}

TEST_F(FrontPageTest, ANewPostsFadeEndsByItselfWithEveryCardOpaque)
{
    show(SidebarSelection::frontPage(), frontPage({ 1, 2, 3, 4, 5, 6 }));
    showPage(1000, 600);
    askForNewPosts(frontPage({ 21, 22, 23, 24, 25, 26 }));
    // The start is awaited first, because waiting only for the end would succeed before the fade
    // had begun.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->fades().isRunning(); }));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !page->fades().isRunning(); }));
    for (const auto& [id, shown] : page->cards())
        EXPECT_EQ(shown->fadeOpacity(), 1.0) << id;
}

TEST_F(FrontPageTest, AListOfAnotherSelectionLeavesThePageAlone)
{
    show(SidebarSelection::frontPage(), frontPage({ 1, 2, 3, 4 }));
    showPage();
    const FrontPageCard* hero = card(1);
    // The state now lists a channel. The page follows the items only for the front page selection,
    // so posts 20 and 21 get no cards and the hero stays the same object.
    show(SidebarSelection::channel(5), frontPage({ 20, 21 }));
    EXPECT_EQ(page->cards().size(), 4u);
    EXPECT_EQ(card(1), hero);
    EXPECT_FALSE(page->cards().contains(20));
}

TEST_F(FrontPageTest, TheShareOfACardThatMustBeVisible)
{
    // The card is 100 high, from 100 to 200, so 35 of it must show. A view ending at 135 shows
    // exactly 35, one ending at 134.9 too little; a view starting at 165 leaves 35, at 166 only
    // 34. The view is wider than the card, so the height alone decides.
    const QRectF frame(0, 100, 200, 100);
    struct Case {
        double visibleBottom;
        bool seen;
    };
    for (const Case& c : { Case { 100, false }, Case { 134, false }, Case { 134.9, false }, Case { 135, true },
             Case { 400, true } }) {
        SCOPED_TRACE(c.visibleBottom);
        EXPECT_EQ(FrontPageViewController::isSeen(QRectF(0, 0, 800, c.visibleBottom), frame), c.seen);
    }
    EXPECT_TRUE(FrontPageViewController::isSeen(QRectF(0, 165, 800, 500), frame)) << "the lower 35 %";
    EXPECT_FALSE(FrontPageViewController::isSeen(QRectF(0, 166, 800, 500), frame));
}

TEST_F(FrontPageTest, AnImpressionGoesOutOnceWhenThirtyFivePercentOfACardIsSeen)
{
    show(SidebarSelection::frontPage(), frontPage({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }));
    showPage(1000, 400);
    waitUntilArranged();
    const FrontPageCard* target = card(14);
    const QRectF frame = target->frame();
    ASSERT_GT(frame.top(), viewportHeight()) << "below the fold at first";
    const QString event = QStringLiteral("impression %1").arg(target->item().id);
    const auto sentFor = [&] {
        const std::vector<QString> sent = impressions();
        return std::count(sent.begin(), sent.end(), event);
    };
    EXPECT_EQ(sentFor(), 0);

    // The scroll offset that shows at least 35 % of the card, and one pixel less.
    const int enough = int(std::ceil(frame.top() + 0.35 * frame.height() - viewportHeight()));
    // Rounding up makes this the first whole offset that is enough. With a card 300 high at 900
    // and a viewport of 400 it is 900 + 105 - 400 = 605, and 604 shows one pixel too few.
    scrollBar()->setValue(enough - 1);
    settle();
    EXPECT_FALSE(page->seenImpressions().contains(14));
    scrollBar()->setValue(enough);
    settle();
    EXPECT_TRUE(page->seenImpressions().contains(14));
    // The page notes the card as seen at once, but the event reaches the service later, so it is
    // waited for.
    ASSERT_TRUE(testing_support::waitUntil([&] { return sentFor() == 1; }));

    // Takes the card out of view and back, which must not send its event a second time.
    scrollBar()->setValue(0);
    scrollBar()->setValue(scrollBar()->maximum());
    settle();
    EXPECT_EQ(sentFor(), 1) << "once per items session";
}

TEST_F(FrontPageTest, NoImpressionWhileAnArticleIsOpen)
{
    show(SidebarSelection::frontPage(), frontPage({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }));
    showPage(1000, 400);
    // The cards of the first screen are already in the set, so the test compares it before and
    // after instead of expecting it empty.
    const QSet<qint64> seen = page->seenImpressions();
    state->setSelectedItemID(1);
    scrollBar()->setValue(scrollBar()->maximum());
    settle();
    EXPECT_EQ(page->seenImpressions(), seen);
}

TEST_F(FrontPageTest, TheNextPageLoadsOnceWithinSixHundredPointsOfTheEnd)
{
    show(SidebarSelection::frontPage(), frontPage({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }, QStringLiteral("p2"), true));
    showPage(1000, 400);
    waitUntilArranged();
    const size_t asked = pageRequests();
    // What is left below the view is the height less the offset less the viewport. In a document
    // of 2000 with a viewport of 400, offset 900 leaves 700 and asks for nothing, while 1000
    // leaves 600 and asks. The assertion below makes sure that the top itself is more than 700
    // from the end.
    const double documentHeight = page->document()->height();
    ASSERT_GT(documentHeight - viewportHeight(), 700);

    scrollBar()->setValue(int(documentHeight - 700 - viewportHeight()));
    settle();
    EXPECT_EQ(pageRequests(), asked);
    scrollBar()->setValue(int(documentHeight - 600 - viewportHeight()));
    settle();
    EXPECT_EQ(pageRequests(), asked + 1);
    // The second argument of the call is the cursor, here the one the first page came with.
    EXPECT_EQ(std::get<1>(postsAPI.postsCall.calls.back()), QStringLiteral("p2"));
    scrollBar()->setValue(scrollBar()->maximum());
    settle();
    EXPECT_EQ(pageRequests(), asked + 1) << "the loading flag holds further requests";
}

TEST_F(FrontPageTest, AFailedNextPageWaitsForTryAgain)
{
    show(SidebarSelection::frontPage(), frontPage({ 1, 2, 3 }, QStringLiteral("p2"), true));
    showPage(1000, 700);
    ASSERT_TRUE(testing_support::waitUntil([&] { return pageRequests() == 2; })) << "a short page loads on by itself";
    // The last request is the one still open; the one before it was answered by show().
    pageAnswers.fail(pageAnswers.count() - 1, APIError::transport(QStringLiteral("offline")));
    settle();
    EXPECT_EQ(page->moreLabel()->text(), QStringLiteral("Couldn’t load more posts."));
    ASSERT_TRUE(page->moreButton()->isVisible());
    EXPECT_EQ(page->moreButton()->text(), QStringLiteral("Try again"));
    EXPECT_EQ(page->moreButton()->y() - page->moreLabel()->y(), 44 - 16);

    // Reaching the end normally loads more. After a failure it must not, or an unreachable service
    // would be asked again with each scroll.
    scrollBar()->setValue(scrollBar()->maximum());
    settle();
    EXPECT_EQ(pageRequests(), 2u);
    QTest::mouseClick(page->moreButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(pageRequests(), 3u);
    answerPage(frontPage({ 4 }, std::nullopt, false));
    EXPECT_EQ(page->moreLabel()->text(), QStringLiteral("You’ve reached the end of your posts."));
    EXPECT_FALSE(page->moreButton()->isVisible());
}

TEST_F(FrontPageTest, AServiceThatNeverMovesOnStopsThePaging)
{
    show(SidebarSelection::frontPage(), frontPage({ 1, 2, 3 }, QStringLiteral("p2"), true));
    showPage(1000, 700);
    ASSERT_TRUE(testing_support::waitUntil([&] { return pageRequests() == 2; }));
    // Posts 2 and 3 are on the page already, so this answer adds nothing, although its cursor is
    // new and it promises more. The paging has to stop because no post was added; comparing
    // cursors wouldn't notice.
    answerPage(frontPage({ 2, 3 }, QStringLiteral("p3"), true));
    settle();
    EXPECT_FALSE(state->hasMore());
    EXPECT_EQ(pageRequests(), 2u) << "no further request for a page that added nothing";
    EXPECT_EQ(page->moreLabel()->text(), QStringLiteral("You’ve reached the end of your posts."));
}

// Home and End pressed on the focused card go to the top and the end of the page; the card
// keeps the focus and nothing opens.
TEST_F(FrontPageTest, HomeAndEndGoToTheTopAndTheEndOfThePage)
{
    show(SidebarSelection::frontPage(), frontPage({ -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14 }));
    showPage(1000, 400);
    ASSERT_GT(scrollBar()->maximum(), 0);
    page->focusContent();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    QTest::keyClick(focused, Qt::Key_End);
    EXPECT_EQ(scrollBar()->value(), scrollBar()->maximum());
    QTest::keyClick(focused, Qt::Key_Home);
    EXPECT_EQ(scrollBar()->value(), 0);
    EXPECT_EQ(state->selectedItemID(), std::nullopt);
}

// The cards are one stop of the Tab key, not one each: the arrow keys go from card to card in
// reading order, and Tab goes on past the cards from whichever has the focus.
TEST_F(FrontPageTest, TheCardsAreOneTabStopWithTheArrowKeysInside)
{
    show(SidebarSelection::frontPage(), frontPage({ -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14 }));
    showPage(1000, 400);
    waitUntilArranged();
    // Collects the visible cards that Tab can reach. The mask keeps cards that take the focus by
    // Tab and by click, and leaves out those that take it by click alone.
    const auto tabStops = [&] {
        std::vector<FrontPageCard*> stops;
        for (const auto& [id, shown] : page->cards()) {
            if (shown->isVisible() && (shown->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                stops.push_back(shown);
        }
        return stops;
    };
    ASSERT_EQ(tabStops().size(), 1u);
    page->focusContent();
    auto* first = qobject_cast<FrontPageCard*>(QApplication::focusWidget());
    ASSERT_TRUE(first);

    QTest::keyClick(first, Qt::Key_Right);
    auto* second = qobject_cast<FrontPageCard*>(QApplication::focusWidget());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(tabStops(), std::vector<FrontPageCard*> { second }) << "the stop moves with the focus";
    // Enough presses to leave the first screen of 400, so that the page has to scroll to keep the
    // focused card in view.
    for (int step = 0; step < 12; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    auto* far = qobject_cast<FrontPageCard*>(QApplication::focusWidget());
    ASSERT_TRUE(far);
    EXPECT_TRUE(page->scrollArea()->viewport()->rect().intersects(
        QRect(far->mapTo(page->scrollArea()->viewport(), QPoint()), far->size())))
        << "the page scrolls to the card";
    QTest::keyClick(far, Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_NE(QApplication::focusWidget(), far);
    EXPECT_TRUE(qobject_cast<FrontPageCard*>(QApplication::focusWidget()));
    EXPECT_EQ(state->selectedItemID(), std::nullopt) << "the arrow keys open nothing";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(qobject_cast<FrontPageCard*>(QApplication::focusWidget()) && QApplication::focusWidget() != tabStops().front())
        << "Tab does not go on to another card";
}

// A refresh the person asks for that cannot reach the service keeps the page and says so above
// it, with "Try again"; a good refresh takes the text away.
TEST_F(FrontPageTest, AFailedRefreshIsSaidAboveThePostsWithARetry)
{
    postsAPI.refreshFeedsCall.answer = testing_support::returning(RefreshResult());
    const FeedItemsPage shown = frontPage({ 1, 2, 3 });
    show(SidebarSelection::frontPage(), shown);
    showPage(1000, 700);
    const int heroTop = card(1)->y();

    const size_t asked = pageRequests();
    auto refresh = state->refreshFeeds();
    // The feed refresh itself succeeds through the answer set above; what fails is the page
    // request that follows it. That request has to be on its way before it can be failed.
    ASSERT_TRUE(testing_support::waitUntil([&] { return pageRequests() == asked + 1; }));
    pageAnswers.fail(pageAnswers.count() - 1, APIError::transport(QStringLiteral("Connection refused")));
    testing_support::await(std::move(refresh));
    settle();
    EXPECT_EQ(page->cards().size(), 3u) << "the page stays";
    ASSERT_TRUE(page->statusLabel()->isVisible());
    EXPECT_EQ(page->statusLabel()->text(), QStringLiteral("Connection refused"));
    ASSERT_TRUE(page->retryButton()->isVisible());
    EXPECT_GE(card(1)->y(), page->retryButton()->geometry().bottom()) << "the posts start below the text";
    EXPECT_GT(card(1)->y(), heroTop);

    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return pageRequests() == asked + 2; }));
    answerPage(shown);
    settle();
    EXPECT_FALSE(page->statusLabel()->isVisible());
    EXPECT_FALSE(page->retryButton()->isVisible());
    // The room taken by the text is given back, so the hero returns to exactly where it was.
    EXPECT_EQ(card(1)->y(), heroTop);
}

TEST_F(FrontPageTest, UpToThreeTopChannelsAndNoneWithoutPosts)
{
    const std::vector<FrontTopChannel> four { topChannel(1), topChannel(2), topChannel(3), topChannel(4) };
    show(SidebarSelection::frontPage(), frontPage({ 1, 2 }, std::nullopt, false, four));
    showPage();
    ASSERT_EQ(page->channelCards().size(), 3u);
    EXPECT_EQ(page->channelCards()[2]->channel().id, 3);
    EXPECT_TRUE(page->channelsLabel()->isVisible());

    QTest::mouseClick(page->channelCards()[1], Qt::LeftButton);
    EXPECT_EQ(state->selection(), SidebarSelection::channel(2));

    // The service still sends four channels, but without posts none is shown and the hint to add a
    // feed appears.
    replaceFrontPage(frontPage({}, std::nullopt, false, four));
    EXPECT_TRUE(page->channelCards().empty());
    EXPECT_FALSE(page->channelsLabel()->isVisible());
    EXPECT_EQ(page->statusLabel()->text(), QStringLiteral("Nothing here yet. Add a feed with Ctrl+N to get started."));
}

TEST_F(FrontPageTest, FocusGoesToTheLastOpenedPostElseTheLeadElseTheFirstTrendingPost)
{
    // Without a picture there is no hero, so the focus goes to the first trending post, which is
    // -1 under its id 1001.
    show(SidebarSelection::frontPage(), frontPage({ -1, -2, -3 }));
    showPage();
    page->focusContent();
    EXPECT_TRUE(card(1001)->hasFocus());

    // Post 1001 comes first in the feed, but 2 is the first with a picture and so the hero, which
    // goes before trending.
    replaceFrontPage(frontPage({ -1, 2, 3 }));
    page->focusContent();
    EXPECT_TRUE(card(2)->hasFocus());
    QTest::mouseClick(card(3), Qt::LeftButton);
    EXPECT_EQ(state->selectedItemID(), 3);
    state->closeArticle();
    page->focusContent();
    EXPECT_TRUE(card(3)->hasFocus());

    replaceFrontPage(frontPage({}));
    // With no cards there is nothing to focus, and the call has to get through that.
    page->focusContent();
    EXPECT_TRUE(page->cards().empty());
}

// What a pass lays out on screen is painted before the turn that lays out the cards below it,
// so that the first paint and a step of the layout never add up in one turn.
TEST_F(FrontPageTest, TheCardsBelowTheScreenWaitForTheFirstPaint)
{
    show(SidebarSelection::frontPage(), frontPage({ -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, -16 }));
    // Built by hand because showPage() waits and settles, which would let the layout run past the
    // moment this test looks at. The two tests after this one do so for the same reason.
    page = std::make_unique<FrontPageViewController>(state.get());
    page->resize(1000, 400);
    const auto placed = [this] {
        // A card without a place is kept hidden. isHidden() asks for the card's own flag, while
        // isVisible() would also depend on whether the page around it is shown.
        return std::count_if(page->cards().begin(), page->cards().end(), [](const auto& entry) { return !entry.second->isHidden(); });
    };
    std::optional<qsizetype> placedAtFirstPaint;
    testing_support::FirstPaint firstPaint([&] { placedAtFirstPaint = placed(); });
    // Installed before show(), so that the very first paint of the document is caught.
    page->document()->installEventFilter(&firstPaint);
    page->show();
    ASSERT_TRUE(page->isArranging()) << "the first pass stops short of the cards below the screen";
    const qsizetype onScreen = placed();
    ASSERT_TRUE(testing_support::waitUntil([&] { return placedAtFirstPaint.has_value(); }));
    EXPECT_EQ(*placedAtFirstPaint, onScreen);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !page->isArranging(); }));
    EXPECT_EQ(placed(), qsizetype(page->cards().size()));
}

// On a machine slow enough that the rest of a step's pass uses up its budget, each step still
// lays out a card below the screen, and the arrangement ends.
TEST_F(FrontPageTest, StepsWhoseBudgetIsSpentBeforeTheCardsBelowTheScreenStillEnd)
{
    show(SidebarSelection::frontPage(), frontPage({ -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, -16 }));
    page = std::make_unique<FrontPageViewController>(state.get());
    // No time at all for a step: if the budget were checked before the first card is laid out, no
    // step would get anywhere and the arrangement wouldn't end.
    page->setStepBudgetMs(0);
    page->resize(1000, 400);
    page->show();
    ASSERT_TRUE(page->isArranging()) << "the first pass stops short of the cards below the screen";
    EXPECT_TRUE(testing_support::waitUntil([&] { return !page->isArranging(); }));
    EXPECT_TRUE(std::ranges::none_of(page->cards(), [](const auto& entry) { return entry.second->isHidden(); }));
}

// A busy page asked to arrange itself again and again, more often than a step waits (posts
// marked read, pictures that fail one after another), still gets to the end of its arrangement.
// Its paints are held back, as on a screen that is not drawing it: a paint lets the step due go
// at once, and the steps must end without that help.
TEST_F(FrontPageTest, ArrangingMoreOftenThanAStepWaitsStillEnds)
{
    show(SidebarSelection::frontPage(), frontPage({ -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, -16 }));
    page = std::make_unique<FrontPageViewController>(state.get());
    page->resize(1000, 400);
    // Returning true for a paint event keeps it from the document. The object lives only as long
    // as the test body; Qt drops a destroyed filter by itself, so the page, which outlives it in
    // the fixture, isn't left with it.
    class NoPaints : public QObject {
    public:
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Paint; }
    } noPaints;
    // Filters installed later see events first.
    page->document()->installEventFilter(&noPaints);
    page->show();
    ASSERT_TRUE(page->isArranging()) << "the first pass stops short of the cards below the screen";
    QTimer requests;
    // Each notification makes the page arrange itself again, five times within the wait of one
    // step. If a new request started that wait afresh, the step would be put off for ever. Post
    // 1001 is the first text post, -1.
    QObject::connect(&requests, &QTimer::timeout, [] {
        NotificationCenter::shared().post(NotificationName::readStateChanged, QVariant::fromValue(qint64(1001)));
    });
    requests.start(FrontPageViewController::paintWaitMs / 5);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !page->isArranging(); }, 30000));
    requests.stop();
    EXPECT_TRUE(std::ranges::none_of(page->cards(), [](const auto& entry) { return entry.second->isHidden(); }));
}

TEST_F(FrontPageTest, CardsFarFromTheViewLetTheirCoversGoUntilTheyComeNear)
{
    show(SidebarSelection::frontPage(), frontPage({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }));
    showPage(1000, 400);
    waitUntilArranged();
    FrontPageCard* first = card(1);
    FrontPageCard* last = card(14);
    // Covers are kept for one screen beyond the view on either side. At offset 0 that reaches down
    // to twice the viewport height.
    ASSERT_GT(last->frame().top(), 2 * viewportHeight()) << "more than a screen below the view";
    ASSERT_TRUE(testing_support::waitUntil([&] { return !first->artwork().isNull(); }));
    EXPECT_FALSE(last->holdsCover());
    EXPECT_TRUE(last->artwork().isNull());
    // Having a picture and holding its pixels are separate, so letting a cover go doesn't change
    // the layout or the card's section.
    EXPECT_TRUE(last->hasImage()) << "its place on the page stays as it was";

    scrollBar()->setValue(scrollBar()->maximum());
    settle();
    ASSERT_LT(first->frame().bottom(), scrollBar()->value() - viewportHeight()) << "more than a screen above the view";
    EXPECT_FALSE(first->holdsCover());
    EXPECT_TRUE(first->artwork().isNull());
    EXPECT_TRUE(last->holdsCover());
    // The card takes its cover back as soon as it comes near, but the picture arrives later and
    // has to be waited for.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !last->artwork().isNull(); }));
}

// Each cover is decoded for its own card's box, just covering it; when the window widens, the
// grown cards decode theirs again, showing the smaller picture meanwhile and never a blank box.
TEST_F(FrontPageTest, CoversAreDecodedForTheirCardsAndAgainWhenTheWindowWidens)
{
    show(SidebarSelection::frontPage(), frontPage({ 1, 2, 3, 4, 5, 6, 7 }));
    showPage(1000, 600);
    waitUntilArranged();
    const auto needed = [](const FrontPageCard* shown) {
        return FrontPageCard::coverPixels(shown->coverFrame().size(), shown->devicePixelRatioF());
    };
    // Covering the box, one side within a pixel of it (the reduction rounds up).
    const auto justCovers = [&](const FrontPageCard* shown) {
        // The picture keeps its proportions, so usually one side fits and the other is larger. For
        // a box of 400 by 200 the picture of 1200 by 700 shrinks to a third, 400 by 234: the width
        // fits and the height goes beyond.
        const QSize decoded = shown->artwork().size();
        const QSize box = needed(shown);
        return decoded.width() >= box.width() && decoded.height() >= box.height()
            && (decoded.width() <= box.width() + 1 || decoded.height() <= box.height() + 1);
    };
    FrontPageCard* hero = card(1);
    // Posts 2 to 4 are the top stories, so 5 is the first of the image row.
    FrontPageCard* imageRow = card(5);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !hero->artwork().isNull() && !imageRow->artwork().isNull(); }));
    EXPECT_TRUE(justCovers(hero)) << hero->artwork().width() << "x" << hero->artwork().height();
    EXPECT_TRUE(justCovers(imageRow)) << imageRow->artwork().width() << "x" << imageRow->artwork().height();
    EXPECT_LT(imageRow->artwork().width(), 1200) << "reduced, not the picture as it came";
    const QSize heroBefore = hero->artwork().size();

    page->resize(1600, 600);
    settle();
    ASSERT_GT(hero->coverFrame().width(), heroBefore.width()) << "the hero grew";
    const auto* heroView = hero->findChild<ArticleImageView*>();
    ASSERT_NE(heroView, nullptr);
    EXPECT_FALSE(heroView->image().isNull()) << "the smaller picture stays until the sharper one comes";
    ASSERT_TRUE(testing_support::waitUntil([&] { return justCovers(hero) && justCovers(imageRow); }))
        << hero->artwork().width() << "x" << hero->artwork().height();
    EXPECT_EQ(heroView->image().size(), hero->artwork().size()) << "the view draws the picture decoded for its box";
    // During the fade the view mixes two pictures, so the colour is read only after it.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !heroView->isFading(); }));
    settle();
    const QImage painted = page->grab().toImage();
    const QPoint middle = hero->mapTo(page.get(), hero->coverFrame().center().toPoint());
    // The grabbed image is measured in device pixels and the point in logical ones, hence the
    // factor.
    const QColor shown = painted.pixelColor(middle * painted.devicePixelRatio());
    // Smooth scaling may round a channel by a step.
    EXPECT_LE(std::abs(shown.red() - 40) + std::abs(shown.green() - 120) + std::abs(shown.blue() - 200), 4) << shown.name().toStdString();
}

// A page seen before left its covers on disk: the lead covers of new cards are read from
// there in the first layout pass, at each card's own size, and shown in its first frame.
TEST_F(FrontPageTest, LeadCoversOnDiskShowInTheFirstLayoutAtTheirCardsSize)
{
    const QUrl cover = server.url(QStringLiteral("/stored-cover.png"));
    server.serve(QStringLiteral("/stored-cover.png"), { testing_support::encoded(testing_support::solidImage(1400, 800)), "image/png" });
    ImageLoader& loader = ImageLoader::shared();
    ASSERT_NE(loader.articleCache(), nullptr);
    ASSERT_FALSE(testing_support::await(loader.image(cover, true)).isNull());
    // The cover has to be on disk before the page is built, or the first layout would find nothing
    // to read.
    loader.articleCache()->waitForWrites();
    // Taken after the one download that fills the cache; the count must stand unchanged at the
    // end.
    const int fetched = server.requestCount(QStringLiteral("/stored-cover.png"));

    FeedItemsPage posts = frontPage({ 1, 2, 3, 4, 5, 6, 7 });
    for (FeedItem& item : posts.items)
        item.imageURL = cover.toString();
    show(SidebarSelection::frontPage(), posts);
    page = std::make_unique<FrontPageViewController>(state.get());
    page->resize(1000, 600);
    page->show();
    // The hero and the two posts of the image row. No event loop runs between show() and these
    // checks, so a cover that is here was read during the layout itself.
    for (const qint64 id : { 1, 5, 6 }) {
        SCOPED_TRACE(id);
        const FrontPageCard* lead = card(id);
        const QSize needed = FrontPageCard::coverPixels(lead->coverFrame().size(), lead->devicePixelRatioF());
        ASSERT_FALSE(lead->artwork().isNull()) << "there before any event is handled";
        EXPECT_GE(lead->artwork().width(), needed.width());
        EXPECT_GE(lead->artwork().height(), needed.height());
        EXPECT_TRUE(lead->artwork().width() <= needed.width() + 1 || lead->artwork().height() <= needed.height() + 1);
    }
    EXPECT_EQ(server.requestCount(QStringLiteral("/stored-cover.png")), fetched) << "nothing downloaded again";
}

TEST_F(FrontPageTest, ABrokenHeroPictureMakesTheNextPicturePostTheHero)
{
    show(SidebarSelection::frontPage(), frontPage({ 1, 2, 3, 4, 5, 6, 7 }));
    showPage(1000, 600);
    // Taken from the viewport, not the window, because a scroll bar can make it narrower.
    const FrontPageGeometry geometry(page->scrollArea()->viewport()->width());
    EXPECT_EQ(card(1)->frame().topLeft(), QPointF(geometry.margin - 14, 14));
    const size_t asked = pageRequests();
    // Reports the failure directly, without a download that goes wrong. The checks follow without
    // settle(), so the new division has to be laid out within this call, from the posts the page
    // already has.
    card(1)->onBrokenImage();
    EXPECT_EQ(card(2)->frame().topLeft(), QPointF(geometry.margin - 14, 14));
    EXPECT_DOUBLE_EQ(card(2)->frame().width(), geometry.heroWidth + 28);
    EXPECT_TRUE(page->brokenImages().contains(1));
    EXPECT_EQ(pageRequests(), asked);
}

TEST_F(FrontPageTest, FramesFollowTheColumnsOfEachWidth)
{
    show(SidebarSelection::frontPage(), frontPage({ 1, 2, 3, 4, 5, 6, 7, 8, -1, 9 }, std::nullopt, false, { topChannel(1) }));
    // 560 lies close to the step from one column to two, 700 has the top stories under the hero,
    // 900 beside it, and 1400 has reached the widest content. The expected values come from the
    // geometry of the real viewport, so a scroll bar doesn't upset them.
    for (const int width : { 560, 700, 900, 1400 }) {
        SCOPED_TRACE(width);
        showPage(width, 600);
        waitUntilArranged();
        const FrontPageGeometry geometry(page->scrollArea()->viewport()->width());
        const double M = geometry.margin;
        const QRectF hero = card(1)->frame();
        EXPECT_EQ(hero.topLeft(), QPointF(M - 14, 14));
        EXPECT_DOUBLE_EQ(hero.width(), geometry.heroWidth + 28);

        const QRectF firstStory = card(2)->frame();
        EXPECT_DOUBLE_EQ(firstStory.left(), geometry.topStoryX - 14);
        if (geometry.leadSideBySide)
            EXPECT_DOUBLE_EQ(firstStory.top(), 18) << "beside the hero, from the top";
        else
            EXPECT_GT(firstStory.top(), hero.bottom()) << "under the hero";
        EXPECT_DOUBLE_EQ(firstStory.width(), geometry.topStoryWidth + 28);
        // Stories after the first press from the rule above them.
        const QRectF secondStory = card(3)->frame();
        // QRectF::bottom() is the top plus the height, so the 1 is a true overlap: the rule
        // between two stories belongs to the frames of both.
        EXPECT_DOUBLE_EQ(secondStory.top(), firstStory.bottom() - 1);

        const QRectF leftImage = card(5)->frame();
        const QRectF rightImage = card(6)->frame();
        EXPECT_DOUBLE_EQ(leftImage.left(), M - 14);
        EXPECT_DOUBLE_EQ(leftImage.width(), geometry.columnWidth + 28);
        if (geometry.columns == 2) {
            // The second column starts after the first and the gap of 32, and a frame reaches 14
            // beyond its text on either side. With a margin of 140 and columns of 544 that is 140
            // + 544 + 32 - 14 = 702.
            EXPECT_DOUBLE_EQ(rightImage.left(), M + geometry.columnWidth + 32 - 14);
            EXPECT_DOUBLE_EQ(rightImage.top(), leftImage.top());
        } else {
            EXPECT_GT(rightImage.top(), leftImage.bottom());
        }

        const QRect trending = page->trendingLabel()->geometry();
        EXPECT_EQ(trending.x(), qRound(M));
        EXPECT_EQ(trending.width(), qRound(geometry.contentWidth));
        // Cards of a trending row press as one block from rule to rule.
        const QRectF firstTrending = card(7)->frame();
        // The row's content starts 64 below the top of the label and its frame 32 higher. The
        // label lies on whole pixels while the card needn't, hence the tolerance.
        EXPECT_NEAR(firstTrending.top(), trending.y() + 64 - 32, 0.5);
        if (geometry.columns == 2) {
            EXPECT_EQ(card(8)->frame().top(), firstTrending.top());
        }

        const QRect channel = page->channelCards().front()->geometry();
        EXPECT_EQ(channel.x(), qRound(M));
        EXPECT_EQ(channel.width(), qRound(geometry.channelWidth));
        // Even a short page fills the viewport.
        EXPECT_GE(page->document()->height(), page->scrollArea()->viewport()->height());
    }
}

} // namespace
