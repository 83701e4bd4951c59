/*
 * Checks the commands of the main window: when each is enabled, which title or check mark its menu
 * item gets, and what running it does. Tests put the window into a state by selecting a list or
 * opening an article or bookmark, then either validate a command through enabled() or call the
 * window's method directly. A QAction handed to enabled() is filled in by the validation and can
 * be read afterwards. Speech, the clipboard and the browser handler are shared by the whole
 * process, so what one test leaves there can reach the next.
 */
#include "UI/MainWindow/MainWindowControllerFixture.h"

#include "Support/CommandNames.h"
#include "Support/NotificationNames.h"
#include "App/MainMenu.h"
#include "Platform/CommandResponder.h"
#include "Platform/Widgets/ActionRouter.h"
#include "UI/Articles/ItemListViewController.h"
#include "UI/Collections/BookmarksViewController.h"
#include "UI/Reader/ArticleSpeechController.h"
#include "UI/Reader/HighlightNoteController.h"
#include "UI/Reader/NativeReaderView.h"
#include "UI/Reader/ReaderTextView.h"
#include "UI/Reader/ReaderViewController.h"
#include "UI/Search/ArticleSearchViewController.h"
#include "UI/Subscriptions/AddFeedSheetController.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QSplitter>

namespace {

using namespace mainwindow_testing;

Bookmark commandBookmark()
{
    Bookmark value;
    value.slug = QStringLiteral("kept");
    value.title = QStringLiteral("Kept page");
    value.url = QStringLiteral("https://example.test/kept");
    return value;
}

FeedItem linkedPost(qint64 id)
{
    FeedItem item = post(id);
    // The number becomes part of the address, so linkedPost(7) links to a page ending in post-7.
    item.url = QStringLiteral("https://example.test/post-%1").arg(id);
    return item;
}

// Receives the addresses the window opens in the browser.
class OpenedURLs : public QObject {
    Q_OBJECT
public:
    OpenedURLs()
    {
        // Qt calls the handler by its slot name, so this string must match the slot below, and the
        // class needs Q_OBJECT. The registration holds for the whole process until the destructor
        // takes it back.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~OpenedURLs() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

class MainWindowCommandsTest : public MainWindowTest {
protected:
    // The speech controller outlives each test. Stopping it before and after keeps a phase or key
    // set by hand in one test from changing the menu items of another.
    MainWindowCommandsTest()
    {
        ArticleSpeechController::shared().stop();
    }
    ~MainWindowCommandsTest() override { ArticleSpeechController::shared().stop(); }
};

TEST_F(MainWindowCommandsTest, BackAndHighlightNeedAnOpenArticleOrBookmark)
{
    open();
    for (const QString& command : {CommandName::backToFeed, CommandName::highlightSelection}) {
        // Each pass starts by closing what the previous one left open, so the disabled state is
        // tested for both commands.
        state->closeArticle();
        window->bookmarksViewController()->back();
        settle();
        EXPECT_FALSE(enabled(command)) << command.toStdString();

        openArticle(post(7));
        EXPECT_TRUE(enabled(command)) << command.toStdString();

        // A bookmark open in the bookmarks view enables it too; moving the selection on leaves
        // the bookmark.
        state->closeArticle();
        state->setSelection(SidebarSelection::bookmarks());
        window->bookmarksViewController()->open(commandBookmark(), std::nullopt);
        settle();
        EXPECT_TRUE(enabled(command)) << command.toStdString();
        state->setSelection(SidebarSelection::channel(3));
        settle();
        // Checked through the bookmarks view: selecting a channel must drop the open bookmark, not
        // merely hide it.
        EXPECT_FALSE(window->bookmarksViewController()->selected());
    }
}

TEST_F(MainWindowCommandsTest, BackToFeedLeavesTheBookmarkOrClosesTheArticle)
{
    open();
    openArticle(post(7));
    // The same call serves both cases: here it closes the article, further down it leaves the
    // bookmark.
    window->backToFeed();
    settle();
    EXPECT_FALSE(state->selectedItemID());
    EXPECT_FALSE(window->isReading());

    state->setSelection(SidebarSelection::bookmarks());
    window->bookmarksViewController()->open(commandBookmark(), std::nullopt);
    settle();
    // Without this check the second half could pass although no bookmark had ever been open.
    ASSERT_TRUE(window->isReadingBookmark());
    window->backToFeed();
    settle();
    EXPECT_FALSE(window->bookmarksViewController()->selected());
    EXPECT_FALSE(window->isReading());
}

TEST_F(MainWindowCommandsTest, ListeningItemsFollowTheSpeechOfTheReaderInUse)
{
    open();
    QAction listen;
    QAction pause;
    EXPECT_FALSE(enabled(CommandName::listenToArticle, &listen)) << "disabled while browsing";
    EXPECT_FALSE(enabled(CommandName::pauseListening, &pause)) << "disabled while browsing";
    // Menus are validated often, so validation must not create the reader as a side effect; none
    // may exist before the first article opens.
    EXPECT_FALSE(window->findChild<ReaderViewController*>()) << "asking builds no reader";

    FeedItem readable = post(7);
    readable.content = QStringLiteral("<p>Something to read aloud.</p>");
    openArticle(readable);
    ReaderViewController* reader = window->readerViewController();
    ASSERT_TRUE(reader->speechKey());
    // The text is prepared asynchronously, and listening is possible only once the document is
    // ready, hence the generous limit of 20 seconds.
    ASSERT_TRUE(testing_support::waitUntil([reader] { return reader->documentReady(); }, 20000));
    EXPECT_TRUE(enabled(CommandName::listenToArticle, &listen));
    EXPECT_EQ(listen.text(), QStringLiteral("&Listen to This Article"));
    EXPECT_FALSE(enabled(CommandName::pauseListening, &pause));

    using Phase = ArticleSpeechController::Phase;
    ArticleSpeechController& speech = ArticleSpeechController::shared();
    // Key and phase are set by hand, so no real speech is needed. The key ties the speech to this
    // reader; the window compares it before it offers to stop or pause.
    speech.key = reader->speechKey();
    struct Case {
        Phase phase;
        bool listenEnabled;
        QString listenTitle;
        bool pauseEnabled;
        QString pauseTitle;
    };
    // While speech is being prepared it can be stopped but not yet paused. Once paused, the same
    // item stays enabled and its title changes to resuming.
    const std::vector<Case> cases {
        {Phase::preparing, true, QStringLiteral("&Stop Listening"), false, QStringLiteral("Pa&use Listening")},
        {Phase::speaking, true, QStringLiteral("&Stop Listening"), true, QStringLiteral("Pa&use Listening")},
        {Phase::paused, true, QStringLiteral("&Stop Listening"), true, QStringLiteral("Res&ume Listening")},
    };
    // The reader's own listen test fails: busy speech still keeps the item enabled. Web mode
    // has no page for this post, so the reader shows a message instead of a document.
    window->showWebMode();
    ASSERT_FALSE(reader->documentReady());
    for (const Case& test : cases) {
        speech.phase = test.phase;
        EXPECT_EQ(enabled(CommandName::listenToArticle, &listen), test.listenEnabled) << int(test.phase);
        EXPECT_EQ(listen.text(), test.listenTitle) << int(test.phase);
        EXPECT_EQ(enabled(CommandName::pauseListening, &pause), test.pauseEnabled) << int(test.phase);
        EXPECT_EQ(pause.text(), test.pauseTitle) << int(test.phase);
    }

    // Speech of another article is not this reader's.
    speech.key = QStringLiteral("item:999");
    speech.phase = Phase::speaking;
    // With a foreign key the busy phase no longer counts. The reader's own test decides again, and
    // it fails because web mode shows no document.
    EXPECT_FALSE(enabled(CommandName::listenToArticle, &listen));
    EXPECT_EQ(listen.text(), QStringLiteral("&Listen to This Article"));
}

// The application's part of the menus: answers nothing the window answers.
class NoCommands : public CommandResponder {
public:
    bool respondsToCommand(const QString&) const override { return false; }
    bool validateCommand(const QString&, QAction&) override { return false; }
    void performCommand(const QString&) override { }
};

TEST_F(MainWindowCommandsTest, ClosingTheNewHighlightSheetLeavesTheArticleMenuAnswering)
{
    ActionRouter router;
    NoCommands application;
    open();
    // The window takes ownership of a menu bar it is given, so the unique pointer has to let go of
    // it.
    window->setMenuBar(MainMenu::build(router, application, nullptr).release());
    window->activateWindow();
    // The shortcut further down is delivered only if the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QMenu* article = nullptr;
    for (QAction* action : window->menuBar()->actions()) {
        if (action->text() == QStringLiteral("&Article"))
            article = action->menu();
    }
    ASSERT_NE(article, nullptr);
    // The items are read between the two signals that a menu sends on opening and closing, so
    // their state is the one a person would see, brought up to date by the validation.
    const auto enabledItems = [article] {
        Q_EMIT article->aboutToShow();
        QStringList items;
        for (const QAction* action : article->actions()) {
            if (!action->isSeparator() && action->isEnabled())
                items.append(action->text());
        }
        Q_EMIT article->aboutToHide();
        return items;
    };

    FeedItem readable = post(7);
    readable.content = QStringLiteral("<p>Something worth keeping.</p>");
    openArticle(readable);
    ReaderViewController* reader = window->readerViewController();
    ASSERT_TRUE(testing_support::waitUntil([reader] { return reader->documentReady(); }, 20000));
    ReaderTextView* body = reader->nativeReader().textView();
    QWidget* text = body->viewport();
    // A plain click puts the focus into the text, so the list of enabled items taken next
    // describes the article in normal use.
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(30, 20));
    const QStringList before = enabledItems();
    ASSERT_TRUE(before.contains(QStringLiteral("&Highlight Selection"))) << before.join(u',').toStdString();

    QTextCursor word = body->document()->find(QStringLiteral("worth"));
    ASSERT_FALSE(word.isNull());
    // The search leaves the word selected. Collapsing the cursor to its start gives a caret
    // position there, and the 4 pixels added below move the point from the edge into the word.
    word.setPosition(word.selectionStart());
    const QPoint onWord = body->cursorRect(word).center() + QPoint(4, 0);

    const std::pair<const char*, std::function<void(HighlightNoteController&)>> closings[] = {
        {"Cancel", [](HighlightNoteController& sheet) { QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton); }},
        {"Escape", [](HighlightNoteController& sheet) { QTest::keyClick(sheet.editor(), Qt::Key_Escape); }},
    };
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        // A double click on a word of the body selects it; the shortcut opens the sheet.
        QTest::mouseDClick(text, Qt::LeftButton, {}, onWord);
        ASSERT_EQ(body->textCursor().selectedText(), QStringLiteral("worth"));
        QTest::keySequence(window.get(), QKeySequence(QStringLiteral("Ctrl+Shift+H")));
        HighlightNoteController* sheet = nullptr;
        // The sheet may open some time after the key press, so it is looked up again on each try
        // until it exists and is visible.
        ASSERT_TRUE(testing_support::waitUntil([&] {
            sheet = window->findChild<HighlightNoteController*>();
            return sheet && sheet->isVisible();
        }, 20000));
        close(*sheet);
        settle();
        // The rule under test: after either way of closing, the menu offers exactly the items it
        // did before the sheet opened.
        EXPECT_EQ(enabledItems(), before);
        EXPECT_EQ(QApplication::activeWindow(), window.get());
        // The closed sheet is freed, with the request it would have run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next pass finds its sheet by type, so one left over from this pass could be taken
        // for the new one.
        EXPECT_EQ(window->findChild<HighlightNoteController*>(), nullptr);
    }
}

TEST_F(MainWindowCommandsTest, ListCommandsFollowTheListAndTheSession)
{
    open();
    EXPECT_FALSE(enabled(CommandName::nextArticle));
    EXPECT_FALSE(enabled(CommandName::previousArticle));
    EXPECT_FALSE(enabled(CommandName::markAllRead)) << "empty list";
    // Two posts in the list are enough to make marking all as read possible; before this the list
    // was empty.
    show(SidebarSelection::channel(3), state_testing::page({1, 2}));
    EXPECT_TRUE(enabled(CommandName::markAllRead));

    for (const QString& command : {CommandName::refresh, CommandName::addFeed, CommandName::newChannel}) {
        // The session is switched while the window stays open, so validation has to ask for its
        // state each time and not remember it.
        signedIn = true;
        EXPECT_TRUE(enabled(command)) << command.toStdString();
        signedIn = false;
        EXPECT_FALSE(enabled(command)) << command.toStdString();
    }
}

TEST_F(MainWindowCommandsTest, ReaderAndWebMarksFollowTheStoredMode)
{
    open();
    QAction reader;
    QAction web;
    // An action that is not checkable ignores being checked, and both marks would then read as
    // off.
    reader.setCheckable(true);
    web.setCheckable(true);
    window->showWebMode();
    EXPECT_TRUE(enabled(CommandName::showReaderMode, &reader));
    EXPECT_TRUE(enabled(CommandName::showWebMode, &web));
    EXPECT_FALSE(reader.isChecked());
    EXPECT_TRUE(web.isChecked());
    EXPECT_EQ(AppConfig::readerMode(), AppConfig::ReaderMode::web);

    // Segment 0 is the reader. This takes the way of the segmented control, while the first half
    // used the command; both must move the marks.
    window->modeChanged(0);
    // Called for its effect on the action; whether the command is enabled was checked above.
    enabled(CommandName::showReaderMode, &reader);
    enabled(CommandName::showWebMode, &web);
    EXPECT_TRUE(reader.isChecked());
    EXPECT_FALSE(web.isChecked());
}

TEST_F(MainWindowCommandsTest, WebModeWhileReadingAnArticleRendersItsReaderAgain)
{
    open();
    openArticle(post(7));
    ReaderViewController* reader = window->readerViewController();
    Highlight focused;
    focused.id = 12;
    // The pending highlight serves as a marker: rendering again without a highlight clears it, so
    // its absence proves that the reader was rendered.
    reader->focusHighlight(focused);
    window->showWebMode();
    EXPECT_FALSE(reader->pendingFocusID()) << "re-rendered without a pending highlight";

    // In the bookmarks view only the bookmark reader reloads.
    state->closeArticle();
    state->setSelection(SidebarSelection::bookmarks());
    window->bookmarksViewController()->open(commandBookmark(), std::nullopt);
    settle();
    reader->focusHighlight(focused);
    window->showReaderMode();
    // Still 12, so the change of mode left the article's reader alone while a bookmark was on
    // screen.
    EXPECT_EQ(reader->pendingFocusID(), 12);
}

TEST_F(MainWindowCommandsTest, AddFeedAsksForAnOwnedChannelAndPreselectsOnlyOwnedOnes)
{
    open();
    // No channels are loaded yet, so the window explains what to do first and opens no sheet.
    window->addFeed();
    settle();
    auto* alert = window->findChild<QMessageBox*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Create a channel first"));
    EXPECT_EQ(alert->informativeText(),
        QStringLiteral("Feeds live inside channels. Make one with Ctrl+Shift+N, then add a feed to it."));
    EXPECT_EQ(window->findChild<AddFeedSheetController*>(), nullptr);
    // The message has to go before the next part, which opens dialogs of its own.
    closeModals();

    // Channel 1 is owned and channel 2 is not. Having one owned channel is enough for the sheet to
    // open, whatever is selected.
    loadNavigation({channel(1, true), channel(2, false)});
    struct Case {
        SidebarSelection selection;
        std::optional<qint64> preselected;
    };
    // Feed 5 in channel 1 preselects channel 1, its parent. The same feed in channel 2 preselects
    // nothing, as a feed cannot be added there.
    for (const Case& test : {Case {SidebarSelection::channel(1), 1}, Case {SidebarSelection::feed(1, 5), 1},
             Case {SidebarSelection::feed(2, 5), std::nullopt}, Case {SidebarSelection::frontPage(), std::nullopt}}) {
        state->setSelection(test.selection);
        settle();
        window->addFeed();
        auto* sheet = window->findChild<AddFeedSheetController*>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->initialChannelID(), test.preselected);
        // Removes the sheet at once, so that the lookup in the next pass cannot return this one
        // with its old channel.
        delete sheet;
    }
}

TEST_F(MainWindowCommandsTest, SearchClosedByThePersonKeepsTheFocusAndAnOpenedResultFocusesTheList)
{
    open();
    state->setSelection(SidebarSelection::channel(3));
    settle();
    // Focus can be observed only in an active window, so this comes before any check of the focus
    // widget.
    QApplication::setActiveWindow(window.get());
    QWidget* table = window->itemListViewController()->tableView();
    // The focus is in the sidebar, away from the list.
    window->splitView()->widget(0)->setFocus();
    ASSERT_NE(QApplication::focusWidget(), table);

    window->search();
    ASSERT_NE(window->searchViewController(), nullptr);
    // A second call while the search is open closes it again. That is the person's own doing, so
    // the list must not take the focus.
    window->search();
    // The closed search is deleted later, through a posted event; running that event here lets the
    // next line see that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->searchViewController(), nullptr);
    EXPECT_NE(QApplication::focusWidget(), table);

    window->search();
    ASSERT_NE(window->searchViewController(), nullptr);
    window->searchViewController()->hide();
    // Calls the close handler by hand in the way an opened result does, and this time the list
    // gets the focus.
    window->searchViewController()->onClose(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->searchViewController(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), table);
}

TEST_F(MainWindowCommandsTest, RefreshReloadsWhatIsShown)
{
    open();
    // Has to exist before the first refresh, since it can record only what is posted during its
    // lifetime.
    testing_support::NotificationRecorder recorder;
    const std::vector<QString> reloads {NotificationName::bookmarksChanged, NotificationName::highlightsChanged};

    state->setSelection(SidebarSelection::bookmarks());
    settle();
    window->refresh();
    state->setSelection(SidebarSelection::highlights(std::nullopt));
    settle();
    window->refresh();
    // Comparing with the whole list also fixes order and number: one reload of the bookmarks, then
    // one of the highlights.
    EXPECT_EQ(recorder.names(reloads), reloads);

    state->setSelection(SidebarSelection::channel(3));
    settle();
    // Opening the window or selecting the channel may already have refreshed feeds, so the test
    // counts from here and expects exactly one more.
    const size_t refreshes = postsAPI.refreshFeedsCall.calls.size();
    window->refresh();
    settle();
    EXPECT_EQ(postsAPI.refreshFeedsCall.calls.size(), refreshes + 1);
}

TEST_F(MainWindowCommandsTest, OpenInBrowserAndCopyLinkUseTheOriginalPage)
{
    open();
    OpenedURLs opened;
    EXPECT_FALSE(enabled(CommandName::openInBrowser));
    // Calls the method although its command is disabled: with nothing open it must do nothing.
    window->openInBrowser();
    EXPECT_TRUE(opened.urls.isEmpty());

    openArticle(linkedPost(7));
    EXPECT_TRUE(enabled(CommandName::copyLink));
    window->openInBrowser();
    window->copyLink();
    // Exactly one address: the earlier call with nothing open added none, and copying the link
    // opens no page.
    EXPECT_EQ(opened.urls, QList<QUrl> {QUrl(QStringLiteral("https://example.test/post-7"))});
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("https://example.test/post-7"));
}

} // namespace

#include "MainWindowControllerCommandsTests.moc"
