/*
 * Checks that the home pane shows the front page (pane 0) or the article list (pane 1) as the
 * sidebar selection in the app state asks. The fixture builds the view on that state; the tests
 * set a selection, let pending work settle and read the host's visible index. One test selects
 * before the view exists, the other under a live view, so both the first choice and later updates
 * are covered.
 */
#include "State/AppStateFixture.h"

#include "UI/Articles/ItemListViewController.h"
#include "UI/FrontPage/FrontPageViewController.h"
#include "UI/MainWindow/ContentHostController.h"
#include "UI/MainWindow/HomeViewController.h"

#include <QTest>

namespace {

class HomeViewControllerTest : public state_testing::AppStateTest {
protected:
    // The home pane on screen, as the main window shows it.
    HomeViewController* showHome()
    {
        // A second call replaces the view, so pointers returned earlier dangle from here on.
        home = std::make_unique<HomeViewController>(state.get());
        home->resize(600, 400);
        home->show();
        // A child pane counts as visible only once its window is shown, so tests wait here before
        // asking.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(home.get()));
        return home.get();
    }

    void choose(const SidebarSelection& selection)
    {
        state->setSelection(selection);
        state_testing::settle();
    }

    std::unique_ptr<HomeViewController> home;
};

TEST_F(HomeViewControllerTest, OpensOnThePaneOfTheSelection)
{
    struct Case {
        SidebarSelection selection;
        int pane;
    };
    for (const Case& c : { Case { SidebarSelection::frontPage(), 0 }, Case { SidebarSelection::latest(), 1 },
             Case { SidebarSelection::channel(3), 1 } }) {
        choose(c.selection);
        HomeViewController* shown = showHome();
        EXPECT_EQ(shown->host()->visibleIndex(), c.pane);
        EXPECT_EQ(shown->host()->controllers()[size_t(c.pane)]->isVisible(), true);
    }
}

TEST_F(HomeViewControllerTest, FollowsHomeSelectionsWithoutAnimation)
{
    HomeViewController* shown = showHome();
    ContentHostController* host = shown->host();
    ASSERT_EQ(host->visibleIndex(), 0);
    EXPECT_EQ(host->controllers()[0], shown->frontPage());
    EXPECT_EQ(host->controllers()[1], shown->latest());

    struct Step {
        SidebarSelection selection;
        int pane;
    };
    // Lists outside home leave the pane as it was.
    for (const Step& step : { Step { SidebarSelection::latest(), 1 }, Step { SidebarSelection::channel(3), 1 },
             Step { SidebarSelection::frontPage(), 0 }, Step { SidebarSelection::savedSearch(5, std::nullopt), 0 },
             Step { SidebarSelection::highlights(std::nullopt), 0 }, Step { SidebarSelection::bookmarks(), 0 },
             Step { SidebarSelection::feed(std::nullopt, 41), 1 }, Step { SidebarSelection::feed(3, 41), 1 } }) {
        // Order matters: the three lists outside home follow the front page, so they must find
        // pane 0 and leave it.
        choose(step.selection);
        EXPECT_EQ(host->visibleIndex(), step.pane);
        EXPECT_FALSE(host->isFading());
    }
}

} // namespace
