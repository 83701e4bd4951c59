/*
 * Runs the main window's highlights popover, highlights library and bookmarks view against a fake
 * transport. A test opens a view, waits until a request for its path is open, answers it with JSON
 * or a 503, lets the window settle and then reads the widgets. The article's lists and the library
 * all ask at the same highlights path, so several tests also count the requests sent or compare
 * their queries.
 */
#include "UI/MainWindow/MainWindowControllerFixture.h"

#include "UI/Collections/CollectionsFixture.h"

#include "support/RecordJSON.h"

#include "Support/CommandNames.h"
#include "Support/NotificationNames.h"
#include "UI/Collections/ArticleHighlightsPopover.h"
#include "UI/Collections/BookmarkCollectionCard.h"
#include "UI/Collections/BookmarksViewController.h"
#include "UI/Collections/CollectionStatusBar.h"
#include "UI/Collections/HighlightToolbarButton.h"
#include "UI/Collections/HighlightsViewController.h"
#include "UI/Foundation/ProgressSpinner.h"
#include "UI/MainWindow/ArticleBackButton.h"
#include "UI/MainWindow/SegmentedControl.h"
#include "UI/Reader/HighlightNoteController.h"
#include "UI/Reader/ReaderViewController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace mainwindow_testing;

const QString highlightsPath = QStringLiteral("/highlights");

// Pixels of `widget` as painted that differ from its top-left one.
int paintedPixels(QWidget* widget)
{
    // Grabbing renders the widget into an image. A widget painted in one flat colour gives 0, so a
    // count above 0 proves that something was drawn on it.
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != image.pixel(0, 0) ? 1 : 0;
    return count;
}

class MainWindowCollectionsTest : public MainWindowTest {
protected:
    // Opens post 7 and the article's highlights popover with a click on the real toolbar item.
    void openPopover()
    {
        open();
        // The article has to be open before the click, because the popover lists the highlights of
        // the open article.
        openArticle(post(7));
        QToolButton* button = window->highlightsButton()->button();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ASSERT_TRUE(window->highlightsPopover()->isShown());
    }

    void answerHighlights(std::initializer_list<qint64> ids)
    {
        // At least one request must be open or become so within the wait; calling this when
        // nothing was asked for fails the test. The loop then gives the same list to each request
        // still open, so a test need not know how many views asked.
        ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(highlightsPath) > 0; }));
        while (transport->openCount(highlightsPath) > 0)
            transport->answerData(highlightsPath, collections_testing::pageJSON(collections_testing::highlights(ids, 7), 0));
        settle();
    }
};

TEST_F(MainWindowCollectionsTest, ThePopoverSaysLoadingWithATurningSpinnerUntilTheFirstAnswer)
{
    openPopover();
    HighlightsViewController* list = window->articleHighlightsViewController();
    // The request is left unanswered on purpose: the loading state lasts only until the first
    // answer, and everything up to answerHighlights looks at that state.
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(highlightsPath) > 0; }));
    auto* spinner = list->findChild<ProgressSpinner*>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(list->titleLabel()->text(), QStringLiteral("Loading…"));
    ASSERT_TRUE(spinner->isVisible());
    // A spinner squeezed by its layout would still count as visible, so its size is checked
    // against the full side length.
    EXPECT_GE(spinner->width(), ProgressSpinner::side);
    EXPECT_GE(spinner->height(), ProgressSpinner::side);
    EXPECT_GT(paintedPixels(spinner), 0) << "the arc is drawn";

    answerHighlights({1, 2});
    EXPECT_EQ(list->titleLabel()->text(), QStringLiteral("2 Highlights"));
    EXPECT_FALSE(spinner->isVisible());
}

TEST_F(MainWindowCollectionsTest, EscapeGivesTheFocusToTheToolbarButtonAndSpaceOpensThePopoverAgain)
{
    openPopover();
    answerHighlights({1});
    ArticleHighlightsPopover* popover = window->highlightsPopover();
    QToolButton* button = window->highlightsButton()->button();
    // Qt reports a focus widget only for the active window, so the popover is made active before
    // the test looks for the focus inside it.
    QApplication::setActiveWindow(popover);
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return QApplication::focusWidget() && popover->isAncestorOf(QApplication::focusWidget());
    }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(popover->isShown());
    // Waits instead of checking at once, since the focus may move only after pending events have
    // been handled.
    ASSERT_TRUE(testing_support::waitUntil([&] { return QApplication::focusWidget() == button; }));
    // Qt sets this attribute on a window when the focus moves by keyboard, and styles read it to
    // decide whether to draw the focus ring.
    EXPECT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange)) << "the button shows its focus ring";

    // The key goes to the button itself, so the popover opens here by keyboard alone.
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(popover->isShown());
}

TEST_F(MainWindowCollectionsTest, AClickOnTheReaderWebSwitchKeepsTheSelectedHighlight)
{
    openPopover();
    answerHighlights({1, 2});
    HighlightsViewController* list = window->articleHighlightsViewController();
    ReaderViewController* reader = window->readerViewController();
    // Revealing highlight 2 from the reader selects it in the popover's list, which gives the rest
    // of the test a selection to keep or to lose.
    reader->onRevealHighlight(2);
    ASSERT_TRUE(window->highlightsPopover()->isShown());
    ASSERT_EQ(list->selectedHighlightID, std::optional<qint64>(2));

    QAbstractButton* web = window->modeSegmentedControl()->segment(1);
    QTest::mouseClick(web, Qt::LeftButton, {}, web->rect().center());
    settle();
    // The click closes the popover but must not clear the selection: highlight 2 stays selected
    // across the change of mode.
    EXPECT_FALSE(window->highlightsPopover()->isShown());
    EXPECT_EQ(window->modeSegmentedControl()->selectedSegment(), 1);
    EXPECT_EQ(list->selectedHighlightID, std::optional<qint64>(2));

    // A click anywhere else is an ordinary close.
    window->showReaderMode();
    // Opens the popover with the same selection again, so the two ways of closing start from the
    // same state.
    reader->onRevealHighlight(2);
    ASSERT_TRUE(window->highlightsPopover()->isShown());
    // The corner of the button's parent lies outside the popover and is no part of the switch, so
    // this close drops the selection.
    QTest::mouseClick(window->highlightsButton()->parentWidget(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(window->highlightsPopover()->isShown());
    EXPECT_FALSE(list->selectedHighlightID);
}

TEST_F(MainWindowCollectionsTest, TheRefreshCommandOpensABookmarkThatFailedAgain)
{
    open();
    state->setSelection(SidebarSelection::bookmarks());
    settle();
    BookmarksViewController* bookmarks = window->bookmarksViewController();
    Bookmark saved = collections_testing::bookmark(1);
    const QString listPath = QStringLiteral("/bookmarks");
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(listPath) > 0; }));
    transport->answerData(listPath, collections_testing::pageJSON(std::vector<Bookmark> {saved}, 0));
    settle();
    ASSERT_EQ(bookmarks->cards().size(), 1u);
    // Clicking the card asks for the full record at a path of its own, separate from the list that
    // was just answered.
    QTest::mouseClick(bookmarks->cards().front(), Qt::LeftButton);
    const QString recordPath = QStringLiteral("/bookmarks/saved-1");
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(recordPath) > 0; }));
    transport->answer(recordPath, 503, R"({"status":"error","error":{"code":"server","message":"Down"}})");
    settle();
    ReaderViewController* reader = bookmarks->reader();
    // Stays empty if no visible label starts with the expected words, and the check below then
    // fails.
    QString message;
    for (QLabel* label : reader->findChildren<QLabel*>())
        if (label->isVisible() && label->text().startsWith(QStringLiteral("Couldn’t load this bookmark. ")))
            message = label->text();
    // Only the start and the end of the message are fixed here; the text between them is left
    // open.
    EXPECT_TRUE(message.endsWith(QStringLiteral(" Press Ctrl+R to try again."))) << message.toStdString();

    window->performCommand(CommandName::refresh);
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(recordPath) > 0; }));
    // The content is changed after the list was answered, so finding it in the view proves that
    // the second answer arrived and not the copy from the list.
    saved.content = QStringLiteral("<p>Here at last.</p>");
    transport->answerData(recordPath, collections_testing::serviceRecord(saved));
    settle();
    ASSERT_TRUE(bookmarks->selected());
    EXPECT_EQ(bookmarks->selected()->content, saved.content) << "the record fetched again is shown";
    // Two requests in all: the one that failed and the one sent by the refresh command.
    EXPECT_EQ(transport->sentTo(recordPath).size(), 2u);
}

TEST_F(MainWindowCollectionsTest, ARefreshThatFailsKeepsTheHighlightsLibrarysCardsUnderTheError)
{
    open();
    state->setSelection(SidebarSelection::highlights(std::nullopt));
    settle();
    HighlightsViewController* library = window->highlightsViewController();
    answerHighlights({1, 2});
    ASSERT_EQ(library->highlights().size(), 2u);
    ASSERT_FALSE(library->cards().empty());

    window->performCommand(CommandName::refresh);
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(highlightsPath) > 0; }));
    // Looked at while the second request is still open, before the failure can have any effect.
    EXPECT_EQ(library->highlights().size(), 2u) << "the cards stay while the list is asked for again";
    transport->answer(highlightsPath, 503, R"({"status":"error","error":{"code":"server","message":"Down"}})");
    settle();
    EXPECT_EQ(library->highlights().size(), 2u);
    EXPECT_FALSE(library->cards().empty());
    // The error appears in the status bar with a retry button, next to the cards and not in their
    // place.
    ASSERT_TRUE(library->statusBar()->isVisible());
    EXPECT_TRUE(library->statusBar()->retryButton()->isVisible());

    // Another source is another list: the cards of this one go at once.
    state->setSelection(SidebarSelection::highlights(QStringLiteral("feed-1")));
    settle();
    // No request for the new source has been answered yet, so the list is emptied by the change of
    // source alone.
    EXPECT_TRUE(library->highlights().empty());
}

TEST_F(MainWindowCollectionsTest, TheArticlesHighlightsAreAskedForOnceForTheReaderAndThePopover)
{
    openPopover();
    ReaderViewController* reader = window->readerViewController();
    HighlightsViewController* list = window->articleHighlightsViewController();
    answerHighlights({1, 2});
    ASSERT_TRUE(reader->articleHighlights());
    settle();
    // Answers any request that came late, so that a second one would be complete and show up in
    // the count below.
    while (transport->openCount(highlightsPath) > 0)
        answerHighlights({1, 2});
    EXPECT_EQ(transport->sentTo(highlightsPath).size(), 1u);
    EXPECT_EQ(list->highlights().size(), 2u);
    EXPECT_EQ(window->highlightsButton()->count(), 2);

    // A highlight saved from the note sheet announces the change: one request again.
    NotificationCenter::shared().post(NotificationName::highlightsChanged);
    answerHighlights({1, 2, 3});
    settle();
    EXPECT_EQ(transport->sentTo(highlightsPath).size(), 2u);
    EXPECT_EQ(list->highlights().size(), 3u);
    EXPECT_EQ(window->highlightsButton()->count(), 3);
}

// The highlights asked for after a highlight is saved with the note sheet over an article read
// from the Highlights library: the queries of the GET requests sent meanwhile.
TEST_F(MainWindowCollectionsTest, SavingAHighlightAsksOnceForEachListOnScreen)
{
    open();
    state->setSelection(SidebarSelection::highlights(std::nullopt));
    settle();
    answerHighlights({ 1 });
    openArticle(post(7));
    // These are the article's requests; the library's own was answered before the article opened.
    answerHighlights({ 1, 2 });
    ReaderViewController* reader = window->readerViewController();
    ASSERT_TRUE(reader->articleHighlights());
    // Marks the end of the exchanges so far. askedSince(before) looks only at what was sent later,
    // so the requests made while opening do not count.
    const size_t before = transport->exchanges.size();
    const auto askedSince = [&](size_t from) {
        std::vector<QString> queries;
        for (size_t i = from; i < transport->exchanges.size(); ++i) {
            const auto& exchange = transport->exchanges[i];
            if (exchange.method == "GET" && exchange.path == highlightsPath)
                queries.push_back(exchange.query);
        }
        // The order in which the views ask is not part of the rule, so the queries are sorted
        // before they are compared.
        std::sort(queries.begin(), queries.end());
        return queries;
    };

    // The sheet the reader opens for a new highlight; its Save hands the note on and, once
    // that succeeded, announces the change.
    HighlightSelection selection;
    selection.quote = QStringLiteral("Passage 3");
    // The save callback finishes at once without sending anything, so the requests that follow
    // come from the announcement and not from the save.
    auto* sheet = new HighlightNoteController(selection, [](QString) -> QCoro::Task<void> { co_return; }, reader);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    QTest::keyClicks(sheet->editor(), QStringLiteral("worth keeping"));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    settle();
    // All open requests are answered before counting, so that any request sent in reaction to an
    // answer is included too.
    while (transport->openCount(highlightsPath) > 0)
        answerHighlights({ 1, 2, 3 });
    EXPECT_EQ(askedSince(before), (std::vector<QString> { QStringLiteral("item_id=7"), QStringLiteral("related_to=7") }))
        << "the article's highlights and the related ones beside it, not the library hidden behind them";
    EXPECT_EQ(window->highlightsButton()->count(), 3);

    // Back in the library, it is asked for once, as it shows.
    const size_t back = transport->exchanges.size();
    QTest::mouseClick(window->articleBackButton(), Qt::LeftButton);
    settle();
    while (transport->openCount(highlightsPath) > 0)
        answerHighlights({ 1, 2, 3 });
    // One entry in the list means a single request since the click on the back button.
    EXPECT_EQ(askedSince(back), std::vector<QString> { QString() });
    EXPECT_EQ(window->highlightsViewController()->highlights().size(), 3u);
}

TEST_F(MainWindowCollectionsTest, ABookmarkOpenedFromSearchIsShownWithoutAskingForItAgain)
{
    open();
    Bookmark record = collections_testing::bookmark(3);
    record.content = QStringLiteral("<p>Saved text.</p>");
    // The record passed in already has its content, so the view has all it needs to show the
    // bookmark.
    state->openBookmark(record);
    settle();
    BookmarksViewController* bookmarks = window->bookmarksViewController();
    ASSERT_TRUE(bookmarks->selected());
    EXPECT_EQ(bookmarks->selected()->content, record.content);
    // Bookmark 3 would be fetched under this path, as bookmark 1 is under saved-1; an empty list
    // means that no such request was sent.
    EXPECT_TRUE(transport->sentTo(QStringLiteral("/bookmarks/saved-3")).empty());
}

} // namespace
