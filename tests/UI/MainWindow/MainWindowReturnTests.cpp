// Finding the way back: a list that cannot load again, the sidebar row of the list being read,
// and the back button after an article opened from search.

#include "UI/MainWindow/MainWindowControllerFixture.h"

#include "UI/Collections/CollectionsFixture.h"

#include "support/RecordJSON.h"

#include "Networking/APIError.h"
#include "UI/Articles/ArticleTableView.h"
#include "UI/Articles/FeedItemListModel.h"
#include "UI/Articles/ItemListViewController.h"
#include "UI/Collections/BookmarksViewController.h"
#include "UI/Foundation/LoadingSkeletonView.h"
#include "UI/MainWindow/ArticleBackButton.h"
#include "UI/MainWindow/ContentHostController.h"
#include "UI/Search/ArticleSearchViewController.h"
#include "UI/Sidebar/NavigationOutlineView.h"
#include "UI/Sidebar/SidebarViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace mainwindow_testing;

// Adds the steps these tests share: clicking a sidebar row by its title, answering the posts
// request that the click causes, and reading back the ids in the list. The helpers need an open
// window whose navigation is loaded, since rows are looked up in the sidebar's model.
class MainWindowReturnTest : public MainWindowTest {
protected:
    NavigationOutlineView* outline() const { return window->sidebarViewController()->outlineView(); }

    // Clicks the sidebar row titled `title` as a person does.
    void clickRow(const QString& title)
    {
        QAbstractItemModel* model = outline()->model();
        // The search starts at the first top-level row and descends into children, so a channel
        // nested under a heading is found too. It stops at the first hit, so titles used in a test
        // should be unique in the sidebar.
        const QModelIndexList found
            = model->match(model->index(0, 0), Qt::DisplayRole, title, 1, Qt::MatchExactly | Qt::MatchRecursive);
        // A failed assertion leaves only this helper, not the test that called it, so a mistyped
        // title can cause further failures after this one.
        ASSERT_FALSE(found.isEmpty()) << title.toStdString();
        // visualRect answers in the viewport's coordinates, so the click has to go to the viewport
        // and not to the outline itself.
        QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, outline()->visualRect(found.first()).center());
        settle();
    }

    // Clicks `title` and answers its first page with `ids`.
    void clickRowAndAnswer(const QString& title, std::initializer_list<qint64> ids)
    {
        // Counted before the click, so that the wait below can tell the new request from earlier
        // ones. Counted afterwards, the number could already include it and the wait would run
        // out.
        const size_t before = postsAPI.postsCall.calls.size();
        clickRow(title);
        ASSERT_TRUE(testing_support::waitUntil([&] { return postsAPI.postsCall.calls.size() > before; }));
        answerPage(state_testing::page(ids));
    }

    // The ids of the rows the channel list shows.
    std::vector<qint64> shownRows() const
    {
        // The number of rows comes from the view's model and the ids from the item list, matched
        // by index. This holds only while both have the same rows in the same order.
        std::vector<qint64> ids;
        const QAbstractItemModel* model = window->itemListViewController()->tableView()->model();
        const FeedItemListModel& items = window->itemListViewController()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            ids.push_back(items.items()[size_t(row)].id);
        return ids;
    }
};

// Two channels are loaded so that returning to the first is a second load of a list that already
// has rows. That load fails, and the rows, the error and the retry button are checked together.
TEST_F(MainWindowReturnTest, AChannelThatCannotLoadAgainKeepsItsRowsUnderTheErrorWithTryAgain)
{
    open();
    loadNavigation({ channel(5, true, QStringLiteral("Workbench")), channel(6, true, QStringLiteral("Garden")) });
    settle();
    clickRowAndAnswer(QStringLiteral("Workbench"), { 5, 4, 3 });
    clickRowAndAnswer(QStringLiteral("Garden"), { 9 });

    // The connection drops; the channel seen a moment ago is clicked again.
    const size_t before = postsAPI.postsCall.calls.size();
    clickRow(QStringLiteral("Workbench"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return postsAPI.postsCall.calls.size() > before; }));
    // The expected text is taken from an equal error, so the test follows whatever message() makes
    // of the transport text.
    const QString offline = APIError::transport(QStringLiteral("The Internet connection appears to be offline.")).message();
    // The last entry is the request the click has just made; the two before it were answered when
    // the channels were first opened.
    pageAnswers.fail(pageAnswers.count() - 1, APIError::transport(QStringLiteral("The Internet connection appears to be offline.")));
    settle();

    ItemListViewController* list = window->itemListViewController();
    ArticleTableView* rows = list->tableView();
    // These are Workbench's own rows. Garden's single row 9 was on screen just before, so the list
    // must have switched back and not merely stayed as it was.
    EXPECT_EQ(shownRows(), (std::vector<qint64> { 5, 4, 3 })) << "the rows it held stay";
    ASSERT_TRUE(rows->isVisible());
    ASSERT_TRUE(list->listFailureLabel()->isVisible());
    EXPECT_EQ(list->listFailureLabel()->text(), offline);
    EXPECT_FALSE(list->statusLabel()->isVisible()) << "no text is laid over the rows";
    EXPECT_FALSE(list->skeleton()->isVisible());
    QPushButton* retry = list->listRetryButton();
    ASSERT_TRUE(retry->isVisible());
    // The error and its way forward stand above the rows, where the eye starts.
    const QPoint errorTop = list->listFailureLabel()->mapTo(list, QPoint(0, 0));
    // Both positions are mapped into the list controller, since label and table need not share a
    // parent. The button's bottom is taken at its full height, one pixel past its last row, so
    // touching the table is allowed and overlapping it is not.
    EXPECT_LT(errorTop.y(), rows->mapTo(list, QPoint(0, 0)).y());
    EXPECT_LE(retry->mapTo(list, QPoint(0, retry->height())).y(), rows->mapTo(list, QPoint(0, 0)).y());

    // A kept row still opens its article.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(1, 0)).center());
    settle();
    // The rows are 5, 4, 3, so the click on row index 1 opens item 4.
    EXPECT_EQ(state->selectedItemID(), std::optional<qint64>(4));
    // The article is closed first, so that the list and its retry button are back before the
    // button is pressed.
    state->closeArticle();
    settle();

    // Back online, "Try again" loads the channel afresh and the error goes.
    const size_t retried = postsAPI.postsCall.calls.size();
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return postsAPI.postsCall.calls.size() > retried; }));
    EXPECT_EQ(std::get<0>(postsAPI.postsCall.calls.back()), SidebarSelection::channel(5));
    // Item 7 is new and the others repeat. The expected result has each id once, so the fresh page
    // must replace the kept rows and not be added to them.
    answerPage(state_testing::page({ 7, 5, 4, 3 }));
    EXPECT_EQ(shownRows(), (std::vector<qint64> { 7, 5, 4, 3 }));
    EXPECT_FALSE(list->listFailureLabel()->isVisible());
    EXPECT_FALSE(retry->isVisible());
}

// The counterpart of the case above: with no rows to keep, the error belongs to the status label
// and its own retry button, and the failure label above the rows stays hidden.
TEST_F(MainWindowReturnTest, AListNeverLoadedShowsOnlyTheErrorWithTryAgain)
{
    open();
    loadNavigation({ channel(5, true, QStringLiteral("Workbench")) });
    settle();
    const size_t before = postsAPI.postsCall.calls.size();
    clickRow(QStringLiteral("Workbench"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return postsAPI.postsCall.calls.size() > before; }));
    pageAnswers.fail(pageAnswers.count() - 1, APIError::http(503, QStringLiteral("Down")));
    settle();

    ItemListViewController* list = window->itemListViewController();
    EXPECT_TRUE(shownRows().empty());
    EXPECT_TRUE(list->statusLabel()->isVisible());
    EXPECT_TRUE(list->retryButton()->isVisible());
    EXPECT_FALSE(list->listFailureLabel()->isVisible());
}

TEST_F(MainWindowReturnTest, TheSidebarRowOfTheListBeingReadClickedAgainReturnsToTheList)
{
    open();
    loadNavigation({ channel(5, true, QStringLiteral("Workbench")) });
    settle();
    clickRowAndAnswer(QStringLiteral("Workbench"), { 5, 4, 3 });
    ContentHostController* content = window->contentHost();
    // Taken while a list is on screen. The loop compares against this one index, so the front
    // page, highlights and bookmarks must be shown in the same place as a channel.
    const int listShown = content->visibleIndex();

    struct Case {
        const char* name;
        QString row;
        std::function<void()> openReader;
    };
    // The cases share one window and run in order. The first relies on Workbench being selected
    // above, and the bookmark case must stay last because the check after the loop expects
    // Bookmarks to be the selection.
    const std::vector<Case> cases {
        { "an article of the channel", QStringLiteral("Workbench"), [&] { openArticle(post(4)); } },
        { "an article over the front page", QStringLiteral("Your Front Page"),
            [&] {
                state->setSelection(SidebarSelection::frontPage());
                settle();
                openArticle(post(8));
            } },
        { "an article over the highlights", QStringLiteral("Highlights"),
            [&] {
                state->setSelection(SidebarSelection::highlights(std::nullopt));
                settle();
                openArticle(post(8));
            } },
        { "a bookmark", QStringLiteral("Bookmarks"),
            [&] {
                Bookmark record = collections_testing::bookmark(3);
                record.content = QStringLiteral("<p>Saved text.</p>");
                state->openBookmark(record);
                settle();
            } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.openReader();
        // An open article is held in the state's selected item, while an open bookmark is reported
        // by the window, so either one counts as reading.
        ASSERT_TRUE(state->selectedItem() || window->isReadingBookmark());
        const SidebarSelection selection = state->selection();
        // Without this, the check after the click could pass although nothing had ever covered the
        // list.
        ASSERT_NE(content->visibleIndex(), listShown);

        clickRow(test.row);
        EXPECT_FALSE(state->selectedItem().has_value());
        EXPECT_FALSE(window->isReadingBookmark());
        EXPECT_EQ(content->visibleIndex(), listShown) << "the list is shown again";
        EXPECT_EQ(state->selection(), selection) << "the same list";
    }

    // A click on the chosen row with nothing open changes nothing.
    const size_t before = postsAPI.postsCall.calls.size();
    clickRow(QStringLiteral("Bookmarks"));
    EXPECT_EQ(state->selection(), SidebarSelection::bookmarks());
    EXPECT_EQ(content->visibleIndex(), listShown);
    // An unchanged count shows that the click did not load posts again.
    EXPECT_EQ(postsAPI.postsCall.calls.size(), before);
}

TEST_F(MainWindowReturnTest, AnArticleOpenedFromSearchGoesBackToTheListThePersonWasOn)
{
    open();
    loadNavigation({ channel(5, true, QStringLiteral("Workbench")) });
    settle();
    struct Case {
        const char* name;
        std::function<void()> choose;
        SidebarSelection selection;
        QString backTo;
    };
    const std::vector<Case> cases {
        { "the front page", [&] { show(SidebarSelection::frontPage(), state_testing::page({ 5, 4 })); },
            SidebarSelection::frontPage(), QStringLiteral("Your front page") },
        { "a channel", [&] { clickRowAndAnswer(QStringLiteral("Workbench"), { 3 }); }, SidebarSelection::channel(5),
            QStringLiteral("Workbench") },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.choose();
        ASSERT_EQ(state->selection(), test.selection);
        window->search();
        settle();
        // A QPointer turns null if the sheet is deleted, so the assertion below never looks at a
        // dead object.
        QPointer<ArticleSearchViewController> sheet = window->searchViewController();
        ASSERT_TRUE(sheet);
        QTest::keyClicks(sheet->searchField(), QStringLiteral("tide"));
        ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(QStringLiteral("/search")) > 0; }));
        // Item 10 is in neither starting list (5 and 4, or 3), so it can only have come from
        // search.
        transport->answerData(QStringLiteral("/search"),
            R"({"items":[)" + testing_support::encoded(post(10, 77)) + R"(],"page":1,"has_more":false})");
        settle();
        // Return opens the found article through a request of its own; the item becomes selected
        // only after that is answered.
        QTest::keyClick(sheet->searchField(), Qt::Key_Return);
        ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(QStringLiteral("/feed-item")) > 0; }));
        transport->answerData(QStringLiteral("/feed-item"), testing_support::encoded(post(10, 77)));
        ASSERT_TRUE(testing_support::waitUntil([&] { return state->selectedItemID() == std::optional<qint64>(10); }));
        settle();

        ArticleBackButton* back = window->articleBackButton();
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(back->isVisible());
        EXPECT_EQ(back->accessibleName(), QStringLiteral("Back to ") + test.backTo);
        QTest::mouseClick(back, Qt::LeftButton);
        settle();
        EXPECT_FALSE(state->selectedItem().has_value());
        EXPECT_EQ(state->selection(), test.selection) << "back where the person was";
        // Searches still open are answered here, so that the next case's wait for an open search
        // finds its own request and not a leftover.
        while (transport->openCount(QStringLiteral("/search")) > 0)
            transport->answer(QStringLiteral("/search"), 0);
    }
}

} // namespace
