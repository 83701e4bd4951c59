// The window's commands from the menu and the toolbar, their validation, and the sheets and
// alerts they present.

#include "UI/MainWindow/MainWindowController.h"

#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/ArticleNavigationState.h"
#include "State/ArticleSearchState.h"
#include "Support/AppConfig.h"
#include "Support/CommandNames.h"
#include "Support/DetachedTask.h"
#include "Support/NotificationNames.h"
#include "Platform/UserDefaults.h"
#include "UI/Articles/ItemListViewController.h"
#include "UI/Collections/ArticleHighlightsPopover.h"
#include "UI/Collections/BookmarksViewController.h"
#include "UI/Collections/HighlightToolbarButton.h"
#include "UI/Collections/HighlightsViewController.h"
#include "UI/Foundation/SheetAlert.h"
#include "UI/FrontPage/FrontPageViewController.h"
#include "UI/MainWindow/ContentHostController.h"
#include "UI/MainWindow/FeedContentSplitView.h"
#include "UI/MainWindow/FeedSplitViewController.h"
#include "UI/MainWindow/HomeViewController.h"
#include "UI/MainWindow/SegmentedControl.h"
#include "UI/Reader/ArticleSpeechController.h"
#include "UI/Reader/ReaderViewController.h"
#include "UI/Search/ArticleSearchViewController.h"
#include "UI/Subscriptions/AddFeedSheetController.h"
#include "UI/Subscriptions/ChannelSheetController.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QListView>
#include <QSplitter>
#include <QToolBar>
#include <unordered_map>

namespace {

using CommandsAction = void (MainWindowController::*)();

// Maps command names to member functions for both respondsToCommand() and performCommand(), so an
// entry added here is answered and executed alike. Only methods without arguments fit the pointer
// type: modeChanged(), navigateSegment() and share() need a value from their control and cannot be
// listed.
const std::unordered_map<QString, CommandsAction>& commandsByName()
{
    using namespace CommandName;
    // Built on the first call and shared by later ones. Unqualified names on the left are the
    // CommandName constants; the handlers need the class name in front.
    static const std::unordered_map<QString, CommandsAction> actions {
        {addFeed, &MainWindowController::addFeed},
        {newChannel, &MainWindowController::newChannel},
        {refresh, &MainWindowController::refresh},
        {search, &MainWindowController::search},
        {showReaderMode, &MainWindowController::showReaderMode},
        {showWebMode, &MainWindowController::showWebMode},
        {toggleSidebar, &MainWindowController::toggleSidebar},
        {backToFeed, &MainWindowController::backToFeed},
        {highlightSelection, &MainWindowController::highlightSelection},
        {listenToArticle, &MainWindowController::listenToArticle},
        {pauseListening, &MainWindowController::pauseListening},
        {nextArticle, &MainWindowController::nextArticle},
        {previousArticle, &MainWindowController::previousArticle},
        {openInBrowser, &MainWindowController::openInBrowser},
        {copyLink, &MainWindowController::copyLink},
        {markAllRead, &MainWindowController::markAllRead},
    };
    return actions;
}

// Collapses the second pane of `splitter` when it shows, shows it when collapsed.
void commandsToggleSecondPane(QSplitter* splitter)
{
    // The reading splits have no panes until their configure method has run, and sizes[1] below
    // would then be out of range.
    if (splitter->count() < 2)
        return;
    QList<int> sizes = splitter->sizes();
    // The first pane takes the whole width of the collapsed one, so the total stays the same:
    // {700, 260} becomes {960, 0}.
    if (sizes[1] > 0) {
        sizes[0] += sizes[1];
        sizes[1] = 0;
    } else {
        // Reopens at the pane's minimum width, not at the width it had before collapsing: with a
        // minimum of 260, {960, 0} becomes {700, 260}. The floor of 1 serves a pane without a
        // minimum, since a size of 0 would leave it collapsed.
        const int pane = std::max(splitter->widget(1)->minimumWidth(), 1);
        // A first pane narrower than the second one's minimum ends at 0 instead of a negative
        // size; QSplitter then shares out the real width itself.
        sizes[0] = std::max(sizes[0] - pane, 0);
        sizes[1] = pane;
    }
    splitter->setSizes(sizes);
}

} // namespace

// Validation

bool MainWindowController::respondsToCommand(const QString& command) const
{
    // Says only that the window knows the command. Whether it can run now is decided by
    // validateCommand().
    return commandsByName().count(command) > 0;
}

// Returns whether the command is enabled, and also updates the action's text or check mark where
// these depend on state. Commands without a rule here, such as search and toggleSidebar, are
// enabled whenever the sign-in screen is absent.
bool MainWindowController::validateCommand(const QString& command, QAction& action)
{
    if (m_signIn)
        return false;
    const bool articleOrBookmark = m_state.selectedItem() || m_bookmarks->selected();
    if (command == CommandName::backToFeed || command == CommandName::highlightSelection)
        return articleOrBookmark;
    if (command == CommandName::openInBrowser || command == CommandName::copyLink)
        return currentOriginalURL().has_value();
    using Phase = ArticleSpeechController::Phase;
    if (command == CommandName::listenToArticle || command == CommandName::pauseListening) {
        // A menu opened before any article builds no reader (nor its web view) to answer: a
        // reader not built yet has no speech of its own.
        ReaderViewController* reader = isReadingBookmark() ? m_bookmarks->reader() : m_reader;
        // Speech counts only when its key is that of this reader's article; otherwise the phase is
        // taken as idle and the menu offers to listen. The key is tested for presence first,
        // because two absent keys would compare equal.
        const bool mine = reader && reader->speechKey() && reader->speech().key == reader->speechKey();
        const Phase phase = mine ? reader->speech().phase : Phase::idle;
        if (command == CommandName::listenToArticle) {
            // Every phase except idle counts as busy, so paused speech can still be stopped, even
            // when canListen() would refuse a new start.
            const bool busy = phase != Phase::idle;
            action.setText(busy ? tr("&Stop Listening") : tr("&Listen to This Article"));
            return m_isReading && reader && (busy || reader->canListen());
        }
        // The text is set before the result is returned, so a disabled item is labelled too: with
        // idle speech it reads as pause, not resume.
        action.setText(phase == Phase::paused ? tr("Res&ume Listening") : tr("Pa&use Listening"));
        return m_isReading && (phase == Phase::speaking || phase == Phase::paused);
    }
    // The steps -1 and 1 must match those previousArticle() and nextArticle() pass to
    // selectAdjacentItem(), or the menu would enable the wrong direction.
    if (command == CommandName::nextArticle || command == CommandName::previousArticle)
        return m_state.articleNavigation().canNavigate(m_state.selectedItemID(), command == CommandName::previousArticle ? -1 : 1);
    if (command == CommandName::markAllRead)
        return !m_state.items().empty();
    if (command == CommandName::refresh || command == CommandName::addFeed || command == CommandName::newChannel)
        return m_environment.hasSession();
    if (command == CommandName::showReaderMode || command == CommandName::showWebMode) {
        // The two items act as a pair: exactly one is checked, following the stored mode. Both
        // stay enabled without an open article, because the mode is a setting.
        const bool web = AppConfig::readerMode() == AppConfig::ReaderMode::web;
        action.setChecked(command == CommandName::showWebMode ? web : !web);
    }
    return true;
}

void MainWindowController::performCommand(const QString& command)
{
    // A name missing from the table is ignored.
    const auto found = commandsByName().find(command);
    if (found != commandsByName().end())
        (this->*(found->second))();
}

// Readers

ReaderViewController* MainWindowController::activeReader()
{
    // Builds the main reader if there is none yet, which is why validateCommand() looks at
    // m_reader instead of calling this.
    return isReadingBookmark() ? m_bookmarks->reader() : readerViewController();
}

bool MainWindowController::isInBookmarksView() const
{
    // An article selected in the state takes precedence over the bookmarks mode, so commands then
    // go to the main reader.
    return m_isBookmarks && !m_state.selectedItem();
}

std::optional<QUrl> MainWindowController::currentOriginalURL() const
{
    // Dereferencing selected() relies on isReadingBookmark() being true only while a bookmark is
    // selected.
    if (isReadingBookmark())
        return m_bookmarks->selected()->originalURL();
    if (const std::optional<FeedItem> item = m_state.selectedItem())
        return item->articleURL();
    return std::nullopt;
}

// Actions

void MainWindowController::toggleSidebar()
{
    QList<int> sizes = m_splitView->sizes();
    if (sizes[0] > 0) {
        sizes[1] += sizes[0];
        sizes[0] = 0;
    } else {
        // The sidebar returns at this fixed width, whatever it was before: {300, 900} collapses to
        // {0, 1200} and reopens as {240, 960}.
        const int sidebar = 240;
        sizes[1] = std::max(sizes[1] - sidebar, 0);
        sizes[0] = sidebar;
    }
    m_splitView->setSizes(sizes);
    // QSplitter emits splitterMoved for a dragged handle but not for setSizes(), so a change made
    // in code is stored explicitly.
    saveSplitLayout();
}

void MainWindowController::backToFeed()
{
    // In the bookmarks view the step back is taken by that view; elsewhere closing the article in
    // the state is enough.
    if (isInBookmarksView())
        m_bookmarks->back();
    else
        m_state.closeArticle();
}

void MainWindowController::highlightSelection()
{
    (isInBookmarksView() ? m_bookmarks->reader() : readerViewController())->saveHighlight();
}

void MainWindowController::listenToArticle()
{
    activeReader()->toggleListening();
}

void MainWindowController::pauseListening()
{
    // One command both pauses and resumes, matching the text that validateCommand() sets.
    activeReader()->togglePauseListening();
}

void MainWindowController::toggleHighlights()
{
    // The main reader and the bookmarks view have separate popovers, and only the one belonging to
    // the current reader is toggled.
    if (!isReadingBookmark()) {
        if (m_highlightsPopover->isShown())
            m_highlightsPopover->close();
        else
            showArticleHighlights();
        return;
    }
    QWidget* anchor = toolbarItemView(QStringLiteral("highlights"));
    if (!anchor)
        return;
    if (m_bookmarks->highlightsPopover()->isShown())
        m_bookmarks->highlightsPopover()->close();
    else
        m_bookmarks->showHighlights(anchor);
}

void MainWindowController::closeHighlightPopoversKeepingSelection()
{
    // Covers both popovers, so callers need not know which reader is on screen. One that is
    // already closing is left alone.
    for (ArticleHighlightsPopover* popover : {m_highlightsPopover, m_bookmarks->highlightsPopover()}) {
        if (popover->isShown() && !popover->closing) {
            // Set before close(), so that the flag is in place by the time the dismissal runs.
            popover->preserveSelection = true;
            popover->close();
        }
    }
}

void MainWindowController::toggleArticles()
{
    closeHighlightPopoversKeepingSelection();
    // Beside a bookmark the second pane holds the related bookmarks; beside an article it holds
    // the article navigation and related highlights.
    commandsToggleSecondPane((isReadingBookmark() ? m_bookmarkSplit : m_articleSplit)->splitView());
}

void MainWindowController::toggleFilters()
{
    commandsToggleSecondPane(m_browseSplit->splitView());
    saveSplitLayout();
}

void MainWindowController::refresh()
{
    // An open bookmark is tested before the bookmarks list, because m_isBookmarks is true for both
    // and the list branch would otherwise take every case.
    if (m_isBookmarks && isReadingBookmark()) {
        m_bookmarks->reloadArticle();
        return;
    }
    if (m_isBookmarks) {
        NotificationCenter::shared().post(NotificationName::bookmarksChanged);
        return;
    }
    if (m_state.selection().as<SidebarSelection::Highlights>()) {
        NotificationCenter::shared().post(NotificationName::highlightsChanged);
        return;
    }
    // refreshFeeds() is a coroutine; it continues after this method has returned, and nothing here
    // waits for its result.
    detach(m_state.refreshFeeds());
}

// Sheets

void MainWindowController::presentSheet(QDialog* sheet)
{
    // Takes ownership of the sheet in every case: with another sheet up, the new one is deleted
    // unshown. Callers must not use the pointer afterwards unless it is guarded, as m_search is.
    if (SheetViewController::windowHasSheet(window())) {
        delete sheet;
        return;
    }
    // The window flags are passed along because setParent() without them resets them, which would
    // turn the dialog into a plain child widget inside the content pane.
    sheet->setParent(m_contentHost, sheet->windowFlags() | Qt::Sheet);
    sheet->setWindowModality(Qt::WindowModal);
    // Closing deletes the sheet, but merely hiding it does not; closeSearch() therefore relies on
    // searchClosed() for the deletion.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void MainWindowController::presentAlert(const QString& title, const QString& message)
{
    SheetAlert::present(this, QMessageBox::Information, title, message);
}

ArticleSearchViewController* MainWindowController::searchViewController() const
{
    return m_search;
}

void MainWindowController::search()
{
    // Tested before the modal check: the search sheet is itself modal, so in the other order a
    // second search command could never close it.
    if (m_search) {
        closeSearch();
        return;
    }
    // Another sheet is up.
    if (QApplication::activeModalWidget())
        return;
    auto* sheet = new ArticleSearchViewController(m_state);
    QPointer<MainWindowController> self(this);
    sheet->onClose = [self](bool byUser) {
        if (self)
            self->searchClosed(byUser);
    };
    // Stored before presenting. If presentSheet() refuses and deletes the sheet, the QPointer
    // becomes null by itself.
    m_search = sheet;
    presentSheet(sheet);
}

void MainWindowController::searchClosed(bool byUser)
{
    // Keeps a local pointer because m_search is emptied first; a nested call then finds no sheet
    // and cannot clean up twice.
    if (ArticleSearchViewController* sheet = m_search) {
        m_search.clear();
        sheet->onClose = nullptr;
        // This runs inside the sheet's own callback, so the deletion waits for the event loop
        // instead of destroying an object still on the call stack.
        sheet->deleteLater();
    }
    // Focus is moved only when the user did not close the search: to the open article, or else to
    // the current selection.
    if (byUser)
        return;
    if (m_state.selectedItem()) {
        readerViewController()->focusContent();
        return;
    }
    focusSelection();
}

void MainWindowController::closeSearch()
{
    ArticleSearchViewController* sheet = m_search;
    if (!sheet)
        return;
    sheet->stop();
    sheet->hide();
    // Hiding is not closing, so the callback is called by hand, with true so that focus stays put.
    // It is empty if searchClosed() has already run.
    if (sheet->onClose)
        sheet->onClose(true);
}

void MainWindowController::addFeed()
{
    const SidebarSelection& selection = m_state.selection();
    // The channel to preselect: the selected one, or the one containing the selected feed. Other
    // selections give none.
    std::optional<qint64> candidate;
    if (const auto* channel = selection.as<SidebarSelection::Channel>())
        candidate = channel->id;
    else if (const auto* feed = selection.as<SidebarSelection::Feed>())
        candidate = feed->channelID;
    const auto& channels = m_state.channels();
    // Without an id, asks whether the user owns any channel at all; with one, whether they own
    // that channel.
    const auto owned = [&channels](std::optional<qint64> id) {
        return std::any_of(channels.begin(), channels.end(), [id](const Channel& channel) {
            return channel.isOwner && (!id || channel.id == *id);
        });
    };
    if (!owned(std::nullopt)) {
        presentAlert(tr("Create a channel first"),
            tr("Feeds live inside channels. Make one with Ctrl+Shift+N, then add a feed to it."));
        return;
    }
    // With channel 7 owned and a feed of someone else's channel 9 selected, the sheet still opens,
    // but without a preselected channel.
    presentSheet(new AddFeedSheetController(candidate && owned(candidate) ? candidate : std::nullopt));
}

void MainWindowController::newChannel()
{
    presentSheet(new ChannelSheetController);
}

// Reader mode

void MainWindowController::storeReaderMode(AppConfig::ReaderMode mode)
{
    AppConfig::setReaderMode(mode);
}

void MainWindowController::setReaderMode(AppConfig::ReaderMode mode)
{
    // The mode is not passed to the readers, so it must be stored before they are told to render
    // again.
    closeHighlightPopoversKeepingSelection();
    storeReaderMode(mode);
    if (m_modeSegmentedControl)
        m_modeSegmentedControl->setSelectedSegment(mode == AppConfig::ReaderMode::web ? 1 : 0);
    updateToolbarAppearance();
    if (isInBookmarksView()) {
        m_bookmarks->reloadForModeChange();
        return;
    }
    // Uses the member, not readerViewController(), so that switching modes before the first
    // article builds no reader.
    if (m_reader)
        m_reader->rerenderArticle();
}

void MainWindowController::showReaderMode()
{
    setReaderMode(AppConfig::ReaderMode::reader);
}

void MainWindowController::showWebMode()
{
    setReaderMode(AppConfig::ReaderMode::web);
}

void MainWindowController::modeChanged(int segment)
{
    // Segment 0 is the reader and 1 the web page, the same mapping setReaderMode() uses to set the
    // control.
    setReaderMode(segment == 0 ? AppConfig::ReaderMode::reader : AppConfig::ReaderMode::web);
}

// Articles

void MainWindowController::navigateSegment(int segment)
{
    // Segment 0 steps to the previous article, any other to the next.
    m_state.selectAdjacentItem(segment != 0 ? 1 : -1);
}

void MainWindowController::nextArticle()
{
    m_state.selectAdjacentItem(1);
}

void MainWindowController::previousArticle()
{
    m_state.selectAdjacentItem(-1);
}

void MainWindowController::removeBookmark()
{
    if (const std::optional<Bookmark>& bookmark = m_bookmarks->selected())
        m_bookmarks->remove(*bookmark);
}

void MainWindowController::openInBrowser()
{
    if (const std::optional<QUrl> url = currentOriginalURL())
        QDesktopServices::openUrl(*url);
}

void MainWindowController::copyLink()
{
    // Full encoding keeps the copied link plain ASCII: an "é" in the path is copied as %C3%A9.
    if (const std::optional<QUrl> url = currentOriginalURL())
        QApplication::clipboard()->setText(url->toString(QUrl::FullyEncoded));
}

void MainWindowController::markAllRead()
{
    m_state.markAllRead();
}
