/*
 * Runs the front page against a real local service, so that paging is tested from the HTTP answer
 * up to the footer text. The fixture signs in, gives the same client to the API roles of AppState,
 * and loads the items before it builds the page. Scrolling to the end makes the page ask for more,
 * and the tests wait on the state, not for a fixed time. Two tests let the service repeat its
 * cursor, which has to end the paging.
 */
#include "LocalService.h"
#include "State/AppState.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/FrontPage/FrontPageViewController.h"
#include "UI/FrontPage/FrontTopChannelCard.h"
#include "support/Await.h"
#include "support/SignedInLocalService.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::await;
using testing_support::waitUntil;

// The front page of the demo user against the local service over loopback.
class FrontPageServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps GoogleTest from running the test body, so the tests can use
        // the state unchecked.
        ASSERT_TRUE(signedIn.isReady());
        AppState::Collaborators collaborators;
        collaborators.api = &signedIn.client();
        collaborators.navigationAPI = &signedIn.client();
        collaborators.postsAPI = &signedIn.client();
        collaborators.savedSearchAPI = &signedIn.client();
        collaborators.hasSession = [] { return true; };
        state = std::make_unique<AppState>(std::move(collaborators));
    }

    void TearDown() override
    {
        // The page was built on a raw pointer to the state, so it has to go first.
        page = nullptr;
        state = nullptr;
    }

    void showFrontPage()
    {
        await(state->loadItems());
        page = std::make_unique<FrontPageViewController>(state.get());
        page->resize(1000, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    // The page's end, once every card below the screen has its place.
    void scrollToEnd()
    {
        // Arranging 48 cards takes long on an unoptimised, instrumented build.
        ASSERT_TRUE(waitUntil([&] { return !page->isArranging(); }, 60000));
        // The maximum is read only after the arrangement, because cards placed later would make
        // the page longer.
        page->scrollArea()->verticalScrollBar()->setValue(page->scrollArea()->verticalScrollBar()->maximum());
    }

    // Outlives the page and the state, and lets the impressions they sent end first.
    testing_support::SignedInLocalService signedIn;
    // Bound to a part of signedIn, so it has to stay declared after it: members are initialised in
    // that order.
    LocalService& service = signedIn.service();
    std::unique_ptr<AppState> state;
    std::unique_ptr<FrontPageViewController> page;
};

TEST_F(FrontPageServiceTest, TheDemoFrontPageShowsCardsChannelsAndLoadsMoreAtTheEnd)
{
    showFrontPage();
    ASSERT_EQ(state->items().size(), 48u) << state->itemsError().value_or(QString()).toStdString();
    EXPECT_EQ(page->cards().size(), 48u);
    EXPECT_EQ(page->channelCards().size(), 3u);
    EXPECT_TRUE(page->trendingLabel()->isVisible());

    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return state->items().size() > 48 && !state->isLoadingMore(); }, 60000));
    EXPECT_EQ(state->frontPageContinuations().size(), 1u);
    EXPECT_EQ(page->cards().size(), state->items().size());
    EXPECT_TRUE(state->hasMore());
}

TEST_F(FrontPageServiceTest, AServiceWhoseCursorStandsStillEndsThePaging)
{
    // Set before the first load, so that the answers for both pages fall under the fault.
    service.setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/front-page"), Fault { .standingCursor = true });
    showFrontPage();
    // The first page is asked for without a cursor. This is read before the scrolling, which sends
    // the next request to the same path.
    const QString cursor = service.lastRequest(QStringLiteral("GET"), QStringLiteral("/api/v1/front-page"))->queryValue(QStringLiteral("cursor"));
    EXPECT_TRUE(cursor.isNull());
    scrollToEnd();
    // The footer takes its place once the cards of the page it loaded have theirs.
    ASSERT_TRUE(waitUntil([&] { return state->items().size() > 48 && !state->isLoadingMore() && !page->isArranging(); }, 60000));
    // A repeated cursor is treated as the ordinary end: no error, and the footer shows the closing
    // text.
    EXPECT_FALSE(state->hasMore());
    EXPECT_FALSE(state->loadMoreError());
    EXPECT_EQ(page->moreLabel()->text(), QStringLiteral("You’ve reached the end of your posts."));
}

TEST_F(FrontPageServiceTest, AChannelListWhoseCursorStandsStillEndsThePaging)
{
    service.setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/feed-items"), Fault { .standingCursor = true });
    state->setSelection(SidebarSelection::channel(101));
    ASSERT_TRUE(waitUntil([&] { return !state->items().empty() && !state->isLoadingItems(); }));
    // The first page must still offer more, since a cursor can be found to repeat only when a
    // second answer brings it again.
    ASSERT_TRUE(state->hasMore());
    await(state->loadMoreItems());
    EXPECT_EQ(state->items().size(), 50u);
    EXPECT_FALSE(state->hasMore()) << "the same cursor again would bring the same page for ever";
}

} // namespace
