/*
 * Drives the article list as a person would, with wheel, mouse and keys, over a state whose page
 * requests the test answers by hand. A typical test selects a sidebar entry, answers or fails the
 * newest request, lets pending events run, and then compares the table, the state and the number
 * of requests made. Because answers come only when the test gives them, the moments in between,
 * such as a page still loading, can be looked at. Post ids fall by one per row, which lets the
 * tests work out an id from a row.
 */
#include "State/AppStateFixture.h"
#include "UI/Articles/ArticleRefreshAnimation.h"
#include "UI/Articles/ArticleTableView.h"
#include "UI/Articles/FeedItemListModel.h"
#include "UI/Articles/ItemListViewController.h"
#include "UI/Articles/ItemRowDelegate.h"
#include "UI/Foundation/LoadingSkeletonView.h"
#include "UI/Foundation/ProgressSpinner.h"
#include "support/PaintedRegion.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

using namespace state_testing;

// Ids count down from first, so row r holds first - r: pageOf(100, 25, ...) runs from 100 to 76,
// and the page after it starts at 75. A count of 0 gives an empty page.
FeedItemsPage pageOf(qint64 first, int count, std::optional<QString> cursor, bool hasMore)
{
    FeedItemsPage value;
    for (int i = 0; i < count; ++i)
        value.items.push_back(post(first - i));
    value.nextCursor = std::move(cursor);
    value.hasMore = hasMore;
    return value;
}

// The list of a channel over the faked state, shown in a window of its own.
class ItemListTest : public AppStateTest {
protected:
    // The wait matters: visibility, row rectangles and painting are checked against a window that
    // is really on screen.
    ItemListTest()
    {
        list = std::make_unique<ItemListViewController>(state.get());
        list->resize(700, 500);
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    // The list was given a bare pointer to the state, so it has to go while the base class still
    // holds that state.
    ~ItemListTest() override { list.reset(); }

    ArticleTableView& table() { return *list->tableView(); }
    QPoint centreOf(int row) { return table().visualRect(table().model()->index(row, 0)).center(); }
    // Keeps the order in which the events were sent, which lets a test compare the first one or
    // look only at those after a known count.
    std::vector<QString> impressions()
    {
        std::vector<QString> found;
        for (const QString& event : eventsSent())
            if (event.startsWith(u"impression"))
                found.push_back(event);
        return found;
    }

    // One notch of the wheel down over the rows.
    void wheelDown()
    {
        QWidget* viewport = table().viewport();
        const QPoint at = viewport->rect().center();
        // An angle of 120 is one notch of a common mouse wheel, and a negative one scrolls down.
        // The event goes to the viewport because that is the widget under the pointer.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }

    std::unique_ptr<ItemListViewController> list;
};

TEST_F(ItemListTest, ShowsTheSkeletonWhileTheFirstPageOfAnEmptyListLoads)
{
    struct Case {
        const char* name;
        std::function<void()> answer;
        bool rows;
        // No value means that the status text must be hidden, not that it is left unchecked.
        std::optional<QString> status;
    };
    const std::vector<Case> cases {
        { "posts", [&] { answerPage(page({ 3, 2, 1 })); }, true, std::nullopt },
        { "an empty page", [&] { answerPage(page({})); }, false, ItemListViewController::emptyText() },
        { "a failure",
            [&] {
                // The last entry is the newest request, the one made by the selection just before.
                pageAnswers.fail(pageAnswers.count() - 1, APIError::http(500, QStringLiteral("The service failed.")));
                settle();
            },
            false, QStringLiteral("The service failed.") },
    };
    qint64 channelID = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case takes a channel id not used before, so the rows of the case before cannot
        // stand in for an empty list and hide the skeleton.
        select(SidebarSelection::channel(++channelID));
        settle();
        EXPECT_TRUE(list->skeleton()->isVisible());
        EXPECT_FALSE(list->spinner()->isAnimating());
        EXPECT_FALSE(list->statusLabel()->isVisible());
        c.answer();
        EXPECT_FALSE(list->skeleton()->isVisible());
        EXPECT_EQ(table().model()->rowCount() > 0, c.rows);
        EXPECT_EQ(list->statusLabel()->isVisible(), c.status.has_value());
        if (c.status) {
            EXPECT_EQ(list->statusLabel()->text(), *c.status);
        }
    }

    select(SidebarSelection::savedSearch(4, std::nullopt));
    answerPage(page({}));
    EXPECT_EQ(list->statusLabel()->text(), QStringLiteral("No posts match this saved search yet."))
        << "a search with no matches is no reason to add a feed";

    // The same empty page now has to give another text: what an empty channel says depends on
    // being signed in as well as on the list.
    signedIn = false;
    select(SidebarSelection::channel(++channelID));
    answerPage(page({}));
    EXPECT_EQ(list->statusLabel()->text(), ItemListViewController::signedOutText());
}

// The status text takes its natural width up to the pane's and wraps only beyond it; a failed
// first page offers "Try again", which loads the list again.
TEST_F(ItemListTest, AFailedFirstPageSaysWhatHappenedOnAsFewLinesAsFitAndOffersARetry)
{
    struct Case {
        const char* name;
        int width;
        QString message;
        bool oneLine;
    };
    const std::vector<Case> cases {
        { "a short text in a wide pane", 800, QStringLiteral("The server returned HTTP 500."), true },
        { "a short text in a narrow pane", 300, QStringLiteral("Connection refused"), true },
        { "a long text", 400, QStringLiteral("The service could not be reached over the network. ").repeated(3), false },
    };
    qint64 channelID = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->resize(c.width, 500);
        select(SidebarSelection::channel(++channelID));
        // The message passes through to the label unchanged, so its length alone decides between
        // one line and several.
        pageAnswers.fail(pageAnswers.count() - 1, APIError::transport(c.message));
        settle();
        QLabel* status = list->statusLabel();
        ASSERT_TRUE(status->isVisible());
        EXPECT_EQ(status->text(), c.message);
        // The label's position is relative to its parent, so it is mapped into the pane before the
        // two rectangles are compared.
        const QRect shown(status->mapTo(list.get(), QPoint()), status->size());
        EXPECT_TRUE(list->rect().contains(shown)) << "inside the pane";
        // At least 48 pixels of the pane's width stay free: in a pane of 300 the text may take up
        // to 252.
        EXPECT_LE(shown.width(), c.width - 48);
        const int line = status->fontMetrics().lineSpacing();
        // A height below two line spacings can hold only one line of text, whatever small margin
        // the label adds.
        EXPECT_EQ(status->height() < 2 * line, c.oneLine) << status->height() << " for lines of " << line;
        ASSERT_TRUE(list->retryButton()->isVisible());
        const QRect button(list->retryButton()->mapTo(list.get(), QPoint()), list->retryButton()->size());
        EXPECT_TRUE(list->rect().contains(button));
        EXPECT_GE(button.top(), shown.bottom());

        // Counted before the click, so that the wait below sees the one request the button makes
        // and none from earlier cases.
        const size_t asked = postsAPI.postsCall.calls.size();
        QTest::mouseClick(list->retryButton(), Qt::LeftButton);
        ASSERT_TRUE(testing_support::waitUntil([&] { return postsAPI.postsCall.calls.size() == asked + 1; }));
        EXPECT_FALSE(list->retryButton()->isVisible());
        // This page says that there is no more to load; otherwise three rows in a tall pane would
        // ask for a further page at once.
        answerPage(pageOf(100, 3, std::nullopt, false));
        EXPECT_EQ(table().model()->rowCount(), 3);
        EXPECT_FALSE(status->isVisible());
    }
}

TEST_F(ItemListTest, TheFrontPageShowsNoRowsAndAsksForNothing)
{
    // Rows are shown first, so that the empty table below is the work of selecting the front page
    // and not just how the list began.
    show(SidebarSelection::channel(5), pageOf(40, 5, QStringLiteral("c"), true));
    ASSERT_EQ(table().model()->rowCount(), 5);
    select(SidebarSelection::frontPage());
    // The answer promises more posts and gives a cursor, so nothing but the front page itself
    // holds back a further request when the bar is moved.
    answerPage(pageOf(90, 3, QStringLiteral("f"), true));
    EXPECT_EQ(table().model()->rowCount(), 0);
    const size_t asked = postsAPI.postsCall.calls.size();
    table().verticalScrollBar()->setValue(table().verticalScrollBar()->maximum());
    settle();
    EXPECT_EQ(postsAPI.postsCall.calls.size(), asked);
}

TEST_F(ItemListTest, AsksForTheNextPageWithinOneScreenOfTheEnd)
{
    show(SidebarSelection::channel(5), pageOf(100, 25, QStringLiteral("c1"), true));
    settle();
    // Not yet near the end.
    EXPECT_EQ(postsAPI.postsCall.calls.size(), 1u);
    QScrollBar* bar = table().verticalScrollBar();
    // Leaves one pixel less than a screen below the view. With a maximum of 2000 and a page step
    // of 500 the bar goes to 1501, and 499 remain.
    bar->setValue(bar->maximum() - bar->pageStep() + 1);
    ASSERT_TRUE(testing_support::waitUntil([&] { return postsAPI.postsCall.calls.size() == 2u; }));
    // The second value of a recorded call is the cursor, which must be the one the first page
    // handed over.
    EXPECT_EQ(std::get<1>(postsAPI.postsCall.calls.back()), QStringLiteral("c1"));
    // The scrolling that goes on while it loads asks for nothing more.
    bar->setValue(bar->maximum());
    settle();
    EXPECT_EQ(postsAPI.postsCall.calls.size(), 2u);
    // Continues where the first page ended: 100 to 76 are listed, and 75 to 51 follow without
    // overlap, hence 50 rows.
    answerPage(pageOf(75, 25, QStringLiteral("c2"), true));
    EXPECT_EQ(table().model()->rowCount(), 50);
}

// A failed next page ends nothing: the list says so in one line under the rows, asks again
// only when the person scrolls or presses "Try again", and the next good page comes in.
TEST_F(ItemListTest, AFailedNextPageIsShownAndTheNextScrollOrTheButtonTriesAgain)
{
    struct Case {
        const char* name;
        std::function<void()> retry;
    };
    const std::vector<Case> cases {
        { "a scroll at the end", [&] { wheelDown(); } },
        { "Try again", [&] { QTest::mouseClick(list->moreRetryButton(), Qt::LeftButton); } },
    };
    qint64 channelID = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(SidebarSelection::channel(++channelID), pageOf(100, 25, QStringLiteral("c1"), true));
        const size_t first = postsAPI.postsCall.calls.size();
        // Scrolls only until the request goes out. The limit of 60 notches turns a list that never
        // asks into a failed check below instead of an endless loop.
        for (int notch = 0; notch < 60 && postsAPI.postsCall.calls.size() == first; ++notch) {
            wheelDown();
            settle();
        }
        ASSERT_EQ(postsAPI.postsCall.calls.size(), first + 1);
        pageAnswers.fail(pageAnswers.count() - 1, APIError::transport(QStringLiteral("Connection refused")));
        settle();
        EXPECT_EQ(table().model()->rowCount(), 25);
        ASSERT_TRUE(list->moreFailureLabel()->isVisible());
        EXPECT_EQ(list->moreFailureLabel()->text(), QStringLiteral("Couldn’t load more posts."));
        EXPECT_TRUE(list->moreRetryButton()->isVisible());
        const QRect line(list->moreFailureLabel()->mapTo(list.get(), QPoint()), list->moreFailureLabel()->size());
        EXPECT_TRUE(list->rect().contains(line)) << "the line is inside the pane";
        // The list's own changes do not ask again while the service is out of reach.
        list->resize(720, 520);
        settle();
        EXPECT_EQ(postsAPI.postsCall.calls.size(), first + 1);

        c.retry();
        ASSERT_TRUE(testing_support::waitUntil([&] { return postsAPI.postsCall.calls.size() == first + 2; }));
        // The retry sends the old cursor again. Moving on from it would leave a gap of 25 posts in
        // the list.
        EXPECT_EQ(std::get<1>(postsAPI.postsCall.calls.back()), QStringLiteral("c1"));
        answerPage(pageOf(75, 25, QStringLiteral("c2"), true));
        EXPECT_EQ(table().model()->rowCount(), 50);
        EXPECT_FALSE(list->moreFailureLabel()->isVisible());
        // The next case starts from the usual size again, so its resize to 720 by 520 is a real
        // change too.
        list->resize(700, 500);
    }
}

// Scrolled to the very end when the next page fails: the line that says so takes its place
// under the rows, and the last row stays whole above it, also after a scroll there asked
// again and failed again.
TEST_F(ItemListTest, TheLastRowStaysWholeAboveTheFailedPageLine)
{
    show(SidebarSelection::channel(5), pageOf(100, 25, QStringLiteral("c1"), true));
    const size_t first = postsAPI.postsCall.calls.size();
    QScrollBar* bar = table().verticalScrollBar();
    // The request goes out up to a screen before the end, so the loop keeps on until the bar has
    // reached its maximum as well. The limit keeps it finite.
    for (int notch = 0; notch < 400 && (postsAPI.postsCall.calls.size() == first || bar->value() < bar->maximum());
         ++notch) {
        wheelDown();
        settle();
    }
    ASSERT_EQ(postsAPI.postsCall.calls.size(), first + 1);
    ASSERT_EQ(bar->value(), bar->maximum());
    const auto lastRowIsWhole = [&] {
        // The whole rectangle must lie in the viewport; a mere overlap would accept a row cut off
        // by the failure line.
        const QRect last = table().visualRect(table().model()->index(table().model()->rowCount() - 1, 0));
        return table().viewport()->rect().contains(last);
    };
    // The first pass fails the request made by scrolling, the second the one that the wheel asked
    // for at the end of the first. After pass 1 the count is first + 2, after pass 2 it is first +
    // 3.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        pageAnswers.fail(pageAnswers.count() - 1, APIError::transport(QStringLiteral("Connection refused")));
        settle();
        ASSERT_TRUE(list->moreFailureLabel()->isVisible());
        EXPECT_TRUE(lastRowIsWhole());
        wheelDown();
        ASSERT_TRUE(testing_support::waitUntil([&] { return postsAPI.postsCall.calls.size() == first + 1 + attempt; }));
    }
}

TEST_F(ItemListTest, AShortListAsksForMoreAtOnce)
{
    // A single row leaves the end of the list on screen from the start, and no scroll could bring
    // the next page, so the list has to ask by itself.
    show(SidebarSelection::channel(5), pageOf(100, 1, QStringLiteral("c1"), true));
    ASSERT_TRUE(testing_support::waitUntil([&] { return postsAPI.postsCall.calls.size() == 2u; }));
}

// Rows that come in within the screen are drawn without anything else asking for it.
TEST_F(ItemListTest, APageThatReachesTheScreenIsDrawn)
{
    testing_support::PaintedRegion painted;
    show(SidebarSelection::channel(5), pageOf(100, 1, QStringLiteral("c1"), true));
    // A short list asks for more at once.
    ASSERT_TRUE(testing_support::waitUntil([&] { return postsAPI.postsCall.calls.size() == 2u; }));
    // Watching starts only now, when the first row is already listed, and before the answer, so
    // that painting caused by the new row is caught.
    table().viewport()->installEventFilter(&painted);
    answerPage(pageOf(99, 1, std::nullopt, false));
    const QRect added = table().visualRect(table().model()->index(1, 0));
    ASSERT_TRUE(added.intersects(table().viewport()->rect()));
    // Taking the painted area away from the row must leave nothing, so a row drawn only in part
    // does not pass.
    EXPECT_TRUE(testing_support::waitUntil([&] { return (QRegion(added) - painted.area).isEmpty(); }));
}

TEST_F(ItemListTest, TracksEachVisibleArticleOnceWhileItStaysListed)
{
    show(SidebarSelection::channel(5), pageOf(100, 20, std::nullopt, false));
    settle();
    const std::vector<QString> first = impressions();
    ASSERT_FALSE(first.empty());
    // Fewer than the 20 listed posts may count at first, since the rest lie below the screen.
    EXPECT_LT(first.size(), 20u);
    EXPECT_EQ(first.front(), QStringLiteral("impression 100 channel 5"));

    QScrollBar* bar = table().verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    // Going back shows the first rows a second time, which must add no second impression for them.
    bar->setValue(0);
    settle();
    std::vector<QString> all = impressions();
    std::sort(all.begin(), all.end());
    // Sorting puts equal events side by side, and std::unique then returns the old end only if it
    // found no pair to drop.
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
    EXPECT_GT(all.size(), first.size());

    // The first article leaves the list and comes back: it counts again.
    select(SidebarSelection::channel(5));
    // Posts 99 to 81 remain, so 100 is the only one to leave the list.
    answerPage(pageOf(99, 19, std::nullopt, false));
    select(SidebarSelection::channel(5));
    // Taken before the answer that brings 100 back. The search below starts at this count, as the
    // impression from the beginning of the test would otherwise satisfy it.
    const size_t before = impressions().size();
    answerPage(pageOf(100, 20, std::nullopt, false));
    const std::vector<QString> after = impressions();
    ASSERT_GT(after.size(), before);
    EXPECT_NE(std::find(after.begin() + qsizetype(before), after.end(), QStringLiteral("impression 100 channel 5")),
        after.end());
}

TEST_F(ItemListTest, AClickOpensTheArticleWhenTheButtonIsReleased)
{
    show(SidebarSelection::channel(5), pageOf(100, 5, std::nullopt, false));
    // Press and release are sent apart to look at the state between them: the row is selected at
    // the press, but the article opens only at the release.
    QTest::mousePress(table().viewport(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_TRUE(table().isPressingArticle());
    EXPECT_EQ(table().selectedRow(), 1);
    EXPECT_EQ(state->selectedItemID(), std::nullopt);
    // Pressing row r marks separators r - 1 and r, the lines on both sides of it. For row 1 these
    // are 0 and 1, and 2 stays as it was.
    EXPECT_TRUE(table().isSeparatorPressed(0));
    EXPECT_TRUE(table().isSeparatorPressed(1));
    EXPECT_FALSE(table().isSeparatorPressed(2));
    QTest::mouseRelease(table().viewport(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(state->selectedItemID(), 99);
    EXPECT_FALSE(table().isPressingArticle());
    EXPECT_FALSE(table().isSeparatorPressed(0));
}

TEST_F(ItemListTest, KeysMoveAndOpenAtOnce)
{
    show(SidebarSelection::channel(5), pageOf(100, 5, std::nullopt, false));
    table().setFocus();
    struct Step {
        int key;
        std::optional<qint64> opened;
    };
    // "j" and "k" step through the state, also with nothing open; the arrows move the
    // selection, which opens its article at once.
    for (const Step& step : { Step { Qt::Key_J, 100 }, Step { Qt::Key_J, 99 }, Step { Qt::Key_Down, 98 },
             Step { Qt::Key_K, 99 }, Step { Qt::Key_Up, 100 } }) {
        // Each key starts from the article the one before opened, so letters and arrows have to
        // share one position: 100, 99, 98, then back to 99 and 100. There is no settling in
        // between, as the article must be open when the key returns.
        QTest::keyClick(&table(), Qt::Key(step.key));
        EXPECT_EQ(state->selectedItemID(), step.opened);
    }
}

// Home and End go to the ends of the list and open that article, also as the first key pressed
// in the list, before any row is current; the row they reach is on screen.
TEST_F(ItemListTest, HomeAndEndOpenTheFirstAndLastRows)
{
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        qint64 opened;
    };
    const std::vector<Case> cases {
        { "End first", { Qt::Key_End }, 76 },
        { "End, then Home", { Qt::Key_End, Qt::Key_Home }, 100 },
        { "Home first", { Qt::Key_Home }, 100 },
        { "a row down, then End", { Qt::Key_Down, Qt::Key_End }, 76 },
    };
    qint64 channelID = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A channel not shown before gives each case a list in which no row is current. Its 25
        // rows hold 100 to 76, which makes 76 the article that End must open.
        show(SidebarSelection::channel(++channelID), pageOf(100, 25, std::nullopt, false));
        table().setFocus(Qt::TabFocusReason);
        for (const Qt::Key key : c.keys)
            QTest::keyClick(&table(), key);
        EXPECT_EQ(state->selectedItemID(), c.opened);
        const int row = table().selectedRow();
        // A row of -1 would give an invalid index and an empty rectangle, so the test ends here
        // with the plainer message.
        ASSERT_GE(row, 0);
        EXPECT_TRUE(table().viewport()->rect().intersects(table().visualRect(table().model()->index(row, 0))));
    }
}

// Tab reaches the list from the widget before it; a ring shows the row the keys start from,
// the first one on screen, and Return opens it. A click takes the ring away.
TEST_F(ItemListTest, TabReachesTheListAndARingShowsWhereTheKeysStart)
{
    show(SidebarSelection::channel(5), pageOf(100, 25, std::nullopt, false));
    // The list made by the constructor is dropped, leaving the pane below as the only one that
    // follows the state. The posts stay in the state, so the new pane shows them without another
    // request.
    list.reset();
    QWidget window;
    auto* before = new QLineEdit(&window);
    // The window owns the pane and is destroyed at the end of the test, before the state it points
    // to.
    auto* pane = new ItemListViewController(state.get(), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(pane);
    window.resize(700, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ArticleTableView* rows = pane->tableView();
    // Row rectangles are relative to the viewport. With the bar still at 0, the top of row 3 is
    // also the scroll value that brings that row to the upper edge.
    rows->verticalScrollBar()->setValue(rows->visualRect(rows->model()->index(3, 0)).top());
    settle();
    // The row is read back rather than assumed to be 3, and the ids expected below are worked out
    // from it.
    const int first = rows->keyboardRow();
    ASSERT_GE(first, 3);
    const QRect firstRect = rows->visualRect(rows->model()->index(first, 0));
    // One pixel inside the left inset at half the row's height, where the ring's edge crosses and
    // no text can change the colour.
    const QPoint onRing(int(ArticleTableView::pressedInset(rows->viewport()->width())) + 1, firstRect.center().y());
    const auto ringColour = [&] { return rows->viewport()->grab().toImage().pixelColor(onRing); };
    const QColor highlight = rows->palette().color(QPalette::Highlight);
    EXPECT_NE(ringColour(), highlight) << "no ring before the list has the focus";

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(rows->hasFocus());
    EXPECT_TRUE(rows->showsFocusRing());
    EXPECT_EQ(ringColour(), highlight);
    EXPECT_EQ(state->selectedItemID(), std::nullopt) << "reaching the list opens nothing";

    // Return opens the ringed row; Down moves on and opens the next one.
    QTest::keyClick(rows, Qt::Key_Return);
    // Row n holds id 100 - n: if the ring is on row 3, Return opens 97 and Down then opens 96.
    EXPECT_EQ(state->selectedItemID(), 100 - first);
    QTest::keyClick(rows, Qt::Key_Down);
    EXPECT_EQ(state->selectedItemID(), 100 - first - 1);
    EXPECT_TRUE(rows->showsFocusRing());

    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(first + 1, 0)).center());
    EXPECT_FALSE(rows->showsFocusRing());
}

TEST_F(ItemListTest, ClosingTheArticleDeselectsWithoutOpeningAnything)
{
    show(SidebarSelection::channel(5), pageOf(100, 5, std::nullopt, false));
    // The article is opened through the state, not the table, so the selection has to follow it:
    // 98 is the third post, row 2.
    state->setSelectedItemID(98);
    settle();
    EXPECT_EQ(table().selectedRow(), 2);
    state->closeArticle();
    settle();
    EXPECT_EQ(table().selectedRow(), -1);
    EXPECT_EQ(state->selectedItemID(), std::nullopt);
    // An article that is not listed leaves the selection alone.
    state->setSelectedItemID(98);
    state->openArticle(post(7));
    settle();
    EXPECT_EQ(table().selectedRow(), 2);
}

TEST_F(ItemListTest, TheContextMenuCopiesTheLinkOfTheRowItWasOpenedOn)
{
    // The three rows cover a plain web link, one with a raw space that has to be encoded when
    // copied, and a scheme that is not a web link.
    FeedItemsPage first = pageOf(100, 3, std::nullopt, false);
    first.items[0].url = QStringLiteral("https://example.test/a");
    first.items[1].url = QStringLiteral("https://example.test/b?x=1 2");
    first.items[2].url = QStringLiteral("javascript:alert(1)");
    show(SidebarSelection::channel(5), first);
    // Row 0 is open while the menu is asked for rows 1 and 2. A menu that used the selection
    // instead of the point would copy the wrong link.
    state->setSelectedItemID(100);
    settle();
    struct Case {
        int row;
        // Empty when the row has no web link; the clipboard must then keep the text put there
        // beforehand.
        QString copied;
    };
    for (const Case& c : { Case { 1, QStringLiteral("https://example.test/b?x=1%202") }, Case { 2, QString() } }) {
        QApplication::clipboard()->setText(QStringLiteral("before"));
        // The caller owns the menu, which is why it is held in a unique_ptr.
        std::unique_ptr<QMenu> menu(list->itemContextMenu(centreOf(c.row)));
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ(actions[0]->text(), QStringLiteral("Open in Browser"));
        EXPECT_EQ(actions[1]->text(), QStringLiteral("Copy Link"));
        // Without a web link there is nothing to open or copy: the items say so.
        EXPECT_EQ(actions[0]->isEnabled(), !c.copied.isEmpty());
        EXPECT_EQ(actions[1]->isEnabled(), !c.copied.isEmpty());
        actions[1]->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied.isEmpty() ? QStringLiteral("before") : c.copied);
    }
}

// A right-click on a list without rows offers nothing that would do nothing.
TEST_F(ItemListTest, TheContextMenuOfAnEmptyListOffersNothingEnabled)
{
    show(SidebarSelection::channel(5), pageOf(100, 0, std::nullopt, false));
    settle();
    ASSERT_EQ(table().model()->rowCount(), 0);
    std::unique_ptr<QMenu> menu(list->itemContextMenu(table().viewport()->rect().center()));
    // The check holds for a menu without entries as well as for one whose entries are all
    // disabled.
    for (const QAction* action : menu->actions())
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
}

// A right-click is what a person does to reach the menu; it must not open the row it lands on.
TEST_F(ItemListTest, ARightClickOpensTheMenuOfItsRowWithoutOpeningIt)
{
    FeedItemsPage first = pageOf(100, 3, std::nullopt, false);
    first.items[0].url = QStringLiteral("https://example.test/a");
    first.items[1].url = QStringLiteral("https://example.test/b");
    show(SidebarSelection::channel(5), first);
    // Another article is open first, so that opening or selecting the clicked row 1 would be seen
    // as a change from row 0 and id 100.
    state->setSelectedItemID(100);
    settle();
    ASSERT_EQ(table().selectedRow(), 0);
    QApplication::clipboard()->setText(QStringLiteral("before"));

    QWidget* viewport = table().viewport();
    QTest::mousePress(viewport, Qt::RightButton, {}, centreOf(1));
    EXPECT_FALSE(table().isPressingArticle());
    // The window system follows a right press with the request for the menu.
    QContextMenuEvent request(QContextMenuEvent::Mouse, centreOf(1), viewport->mapToGlobal(centreOf(1)));
    QApplication::sendEvent(viewport, &request);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, centreOf(1));
    settle();
    EXPECT_EQ(table().selectedRow(), 0);
    EXPECT_EQ(state->selectedItemID(), 100);

    QMenu* menu = nullptr;
    // The menu appears as a popup of its own, so it is looked up through the application once it
    // is visible.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    }));
    QAction* copy = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Copy Link"))
            copy = action;
    ASSERT_TRUE(copy);
    // The entry is clicked where the menu draws it, which also tests that the menu belongs to row
    // 1 and not to the selected row 0.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("https://example.test/b"));
    EXPECT_EQ(table().selectedRow(), 0);
    EXPECT_EQ(state->selectedItemID(), 100);
}

// New posts put above the listed ones bring the list back to its top, and only the new rows on
// screen fade in; the rows that were listed, and new rows below the screen, show at once.
TEST_F(ItemListTest, NewPostsScrollToTheTopAndOnlyTheNewRowsOnScreenFadeIn)
{
    show(SidebarSelection::channel(5), pageOf(100, 20, std::nullopt, false));
    // The list is moved off its top first; the return to 0 checked below would prove nothing
    // otherwise.
    QScrollBar* bar = table().verticalScrollBar();
    for (int notch = 0; notch < 3; ++notch)
        wheelDown();
    settle();
    ASSERT_GT(bar->value(), 0);

    // The check waits in a pause, then asks for a page, and ends only when that is answered. The
    // test therefore ends the pause, gives the answer and awaits the check last; awaiting it here
    // would wait for an answer not yet given.
    auto check = state->checkForNewPosts(QDateTime::currentDateTimeUtc().addSecs(3600));
    ASSERT_TRUE(testing_support::waitUntil([&] { return pauses.pendingCount() > 0; }));
    pauses.succeed(pauses.count() - 1);
    settle();
    // Posts 110 to 101 are new; 100 and below are listed.
    pageAnswers.succeed(pageAnswers.count() - 1, pageOf(110, 30, std::nullopt, false));
    testing_support::await(std::move(check));
    ASSERT_TRUE(state->hasPendingPosts());
    state->loadNewPosts();

    // Looked at without settling first, as the fades run with time and a new row could be opaque
    // again by then.
    EXPECT_EQ(bar->value(), 0);
    const ArticleRefreshAnimation& fades = list->rows().fades();
    ASSERT_TRUE(fades.isRunning());
    const QRect visible = table().viewport()->rect();
    int fadingNew = 0;
    int newBelow = 0;
    // Every row falls on one side: new and on screen must still be fading, and all others must be
    // opaque. The two counters make sure that both kinds of new rows occurred, since an empty side
    // would pass unseen.
    for (int row = 0; row < table().model()->rowCount(); ++row) {
        const qint64 id = list->model().items()[size_t(row)].id;
        const bool onScreen = table().visualRect(table().model()->index(row, 0)).intersects(visible);
        const bool isNew = id > 100;
        if (isNew && onScreen) {
            EXPECT_LT(fades.opacity(id), 1.0) << id;
            ++fadingNew;
        } else {
            EXPECT_EQ(fades.opacity(id), 1.0) << id;
            newBelow += isNew ? 1 : 0;
        }
    }
    EXPECT_GT(fadingNew, 0);
    EXPECT_GT(newBelow, 0) << "the case needs new rows below the screen";
    EXPECT_TRUE(testing_support::waitUntil([&] { return !fades.isRunning(); }));
    EXPECT_EQ(fades.opacity(110), 1.0);
}

TEST_F(ItemListTest, RowsAreMeasuredAgainWhenTheWidthChanges)
{
    FeedItemsPage first = pageOf(100, 4, std::nullopt, false);
    for (FeedItem& item : first.items)
        item.content = QStringLiteral("A sentence long enough to wrap onto more lines when the list narrows. And another.");
    show(SidebarSelection::channel(5), first);
    // Narrower, then wider, then back to the usual width, so that rows have to grow as well as
    // shrink.
    for (const int width : { 420, 1000, 700 }) {
        SCOPED_TRACE(width);
        list->resize(width, 500);
        settle();
        for (int row = 0; row < 4; ++row) {
            const QModelIndex index = table().model()->index(row, 0);
            // The height the table gives a row has to be the one its text was laid out for. A
            // height kept from the old width would cut the text off or leave a gap.
            EXPECT_EQ(table().visualRect(index).height(), int(list->rows().layout(index)->height));
        }
    }
}

TEST_F(ItemListTest, RowsOfEveryPageHitTestAndFitTheirTextAtTheWidthShown)
{
    // Each page has three rows and claims that more follow, so that another can be loaded after
    // every change of width.
    const auto page = [](qint64 newest, std::optional<QString> cursor) {
        FeedItemsPage value = pageOf(newest, 3, std::move(cursor), true);
        for (FeedItem& item : value.items)
            item.content = QStringLiteral("A sentence long enough to wrap onto more lines when the list narrows. And another.");
        return value;
    };
    show(SidebarSelection::channel(5), page(100, QStringLiteral("c1")));
    // The first page holds 100 to 98, so the next begins at 97. Each round takes off 3, giving
    // pages from 97, 94 and 91 without repeated ids.
    qint64 newest = 97;
    for (const int width : { 420, 1000, 700 }) {
        SCOPED_TRACE(width);
        list->resize(width, 500);
        settle();
        // The load is kept and awaited only after the page is answered, as it cannot finish before
        // that.
        auto more = state->loadMoreItems();
        answerPage(page(newest, QStringLiteral("c%1").arg(newest)));
        testing_support::await(std::move(more));
        newest -= 3;
        settle();
        for (int row = 0; row < table().model()->rowCount(); ++row) {
            const QModelIndex index = table().model()->index(row, 0);
            // Rows are measured near the screen only, and indexAt() takes a point in the viewport,
            // so each row is brought into view before it is checked.
            table().scrollTo(index);
            settle();
            EXPECT_EQ(table().visualRect(index).height(), int(list->rows().layout(index)->height)) << row;
            EXPECT_EQ(table().indexAt(centreOf(row)), index) << row;
        }
    }
}

TEST_F(ItemListTest, ReadArticlesRedrawOnlyTheirRow)
{
    show(SidebarSelection::channel(5), pageOf(100, 5, std::nullopt, false));
    QSignalSpy changed(&list->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&list->model(), &QAbstractItemModel::modelReset);
    state->setSelectedItemID(99);
    settle();
    // Opening 99 must report one change, for row 1 alone; the first argument of dataChanged is the
    // top left index.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    // Marking everything read touches many rows, but a reset would make the view drop its
    // selection, so none may be sent.
    state->markAllRead();
    settle();
    EXPECT_EQ(reset.count(), 0);
}

} // namespace
