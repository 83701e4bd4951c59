// The reading splits, built on first use, with the highlights popover and the pinned video
// wired to their readers.

#include "UI/MainWindow/MainWindowController.h"

#include "State/AppState.h"
#include "Support/AppConfig.h"
#include "UI/Articles/ArticleNavigationViewController.h"
#include "UI/Collections/ArticleHighlightsPopover.h"
#include "UI/Collections/ArticleHighlightsTableView.h"
#include "UI/Collections/BookmarksViewController.h"
#include "UI/Collections/HighlightToolbarButton.h"
#include "UI/Collections/HighlightsViewController.h"
#include "UI/Collections/RelatedBookmarksViewController.h"
#include "UI/Collections/RelatedHighlightsViewController.h"
#include "UI/MainWindow/ContentHostController.h"
#include "UI/MainWindow/FeedContentSplitView.h"
#include "UI/MainWindow/FeedSplitViewController.h"
#include "UI/MainWindow/SplitterAutosave.h"
#include "UI/Reader/HighlightNoteController.h"
#include "UI/Reader/PinnedVideoController.h"
#include "UI/Reader/ReaderViewController.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

// The reader and its side pane: the side pane keeps its width as the window resizes.
void readingAddPanes(FeedSplitViewController* split, QWidget* reader, QWidget* side)
{
    // The order matters: commandsToggleSecondPane() collapses whatever is at index 1, which must
    // be the side pane.
    QSplitter* splitter = split->splitView();
    reader->setMinimumWidth(440);
    // This minimum is also the width at which toggleArticles() reopens a collapsed side pane.
    side->setMinimumWidth(260);
    side->setMaximumWidth(420);
    splitter->addWidget(reader);
    splitter->addWidget(side);
    // The reader can never be dragged shut, while the side pane can.
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, true);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // A widget that was explicitly hidden stays hidden when added to a splitter, so both are shown
    // here.
    reader->show();
    side->show();
}

void readingSetSwitch(HighlightsViewController* list, bool on)
{
    list->showAllAnnotations = on;
    // Without the blocker, setChecked() would signal a change as if the user had made it, and a
    // change coming from the reader would be sent back to it.
    const QSignalBlocker blocker(list->annotationsSwitch());
    list->annotationsSwitch()->setChecked(on);
}

} // namespace

// Fills the article split once and connects three parts: the reader, the highlights list and the
// popover holding that list. The list sends hover, focus, edit and requests to the reader; the
// reader answers with highlights, order and selection. The callbacks hold the window through a
// QPointer and do nothing once it is gone.
void MainWindowController::configureArticleSplitView()
{
    // A filled splitter means the work is done; a second pass would add another autosave for the
    // same splitter.
    if (m_articleSplit->splitView()->count() > 0)
        return;
    ReaderViewController* reader = readerViewController();
    configurePinnedVideo(reader);
    QPointer<MainWindowController> self(this);
    // The toolbar button is shared by both reading modes, so the article reader must not overwrite
    // its count while a bookmark is being read.
    reader->onHighlightCountChanged = [self](int count) {
        if (self && !self->isReadingBookmark() && self->m_highlightsButton)
            self->m_highlightsButton->setCount(count);
    };
    m_articleSidebarHost = new ContentHostController({m_articleNavigation, m_relatedHighlights}, 0);
    readingAddPanes(m_articleSplit, reader, m_articleSidebarHost);
    m_autosaves.push_back(
        new SplitterAutosave(m_articleSplit->splitView(), QStringLiteral("QuenlarkArticleNavigationSplitView")));

    m_highlightsPopover->setContent(m_articleHighlights, QSize(380, 540));
    HighlightsViewController* list = m_articleHighlights;
    // However the popover is dismissed, the reader is told to drop its highlight annotations as
    // well.
    m_highlightsPopover->onDismiss = [self] {
        if (self)
            self->readerViewController()->dismissHighlightAnnotations();
    };
    reader->onHighlightUnavailable = [self](const QString& message) {
        if (!self)
            return;
        self->m_articleHighlights->showMessage(message);
    };
    list->onHover = [self](std::optional<qint64> id) {
        if (self)
            self->readerViewController()->hoverHighlight(id);
    };
    // The switch starts from the reader's current value. After that, the two callbacks below keep
    // both sides equal in either direction.
    readingSetSwitch(list, reader->showAllAnnotations());
    list->onShowAllAnnotationsChanged = [self](bool show) {
        if (self)
            self->readerViewController()->setShowAllAnnotations(show);
    };
    reader->onAnnotationsVisibilityChanged = [self](bool show) {
        if (self)
            readingSetSwitch(self->m_articleHighlights, show);
    };
    list->onFocus = [self](const Highlight& highlight) {
        if (!self)
            return;
        self->readerViewController()->focusHighlight(highlight);
    };
    list->onEdit = [self](const Highlight& highlight) {
        if (self)
            self->showHighlightNote(highlight);
    };
    reader->onHighlightOrderChanged = [self](const std::vector<qint64>& ids) {
        if (self)
            self->m_articleHighlights->setHighlightOrder(ids);
    };
    // The list shows the highlights the reader fetched to mark them: one request serves both.
    reader->onHighlightsLoaded = [self](const std::vector<Highlight>& highlights) {
        if (self)
            self->m_articleHighlights->showArticleHighlights(highlights);
    };
    reader->onHighlightsFailed = [self](const QString& message) {
        if (self)
            self->m_articleHighlights->showArticleFailure(message);
    };
    // The list fetches nothing itself here: the answer arrives through onHighlightsLoaded or
    // onHighlightsFailed above.
    list->onNeedHighlights = [self] {
        if (self)
            self->readerViewController()->requestHighlights();
    };
    // An absent id means the reader's selection was cleared, which also closes the popover.
    reader->onHighlightSelected = [self](std::optional<qint64> id) {
        if (!self)
            return;
        self->m_articleHighlights->selectHighlight(id);
        if (!id)
            self->m_highlightsPopover->close();
    };
    reader->onRevealHighlight = [self](qint64 id) {
        if (self)
            self->revealHighlight(id);
    };
    reader->onReadHighlightNote = [self](const Highlight& highlight) {
        if (self)
            self->showHighlightNote(highlight);
    };
}

void MainWindowController::showHighlightNote(const Highlight& highlight)
{
    // Annotations and popover are put away before the sheet opens over the window. presentSheet()
    // discards the note if another sheet is already up.
    readerViewController()->dismissHighlightAnnotations();
    m_highlightsPopover->close();
    presentSheet(new HighlightNoteController(highlight));
}

void MainWindowController::revealHighlight(qint64 id)
{
    HighlightsViewController* list = m_articleHighlights;
    // The id is kept even when the list does not contain it; in that case only the table's own
    // selection is cleared.
    list->selectedHighlightID = id;
    const auto& highlights = list->highlights();
    const auto found = std::find_if(highlights.begin(), highlights.end(), [id](const Highlight& highlight) {
        return highlight.id == id;
    });
    if (found == highlights.end()) {
        list->table()->clearSelection();
    } else {
        // Relies on the table's rows following the order of highlights(): with ids 4, 9 and 12,
        // revealing 9 selects row 1.
        const int row = int(found - highlights.begin());
        list->table()->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        list->table()->scrollToItem(list->table()->item(row));
    }
    // Comes last, so the popover appears with its row already selected and scrolled into view.
    showArticleHighlights();
}

void MainWindowController::configureBookmarkSplitView()
{
    // Built once, like the article split. The reader here is the one of the bookmarks view, so its
    // highlights do not go through m_articleHighlights.
    if (m_bookmarkSplit->splitView()->count() > 0)
        return;
    ReaderViewController* reader = m_bookmarks->reader();
    configurePinnedVideo(reader);
    readingAddPanes(m_bookmarkSplit, reader, m_relatedBookmarks);
    m_autosaves.push_back(
        new SplitterAutosave(m_bookmarkSplit->splitView(), QStringLiteral("QuenlarkBookmarkNavigationSplitView")));
    QPointer<MainWindowController> self(this);
    m_relatedBookmarks->onOpen = [self](const Bookmark& bookmark) {
        if (self)
            self->m_bookmarks->open(bookmark, std::nullopt);
    };
}

void MainWindowController::configurePinnedVideo(ReaderViewController* reader)
{
    // Both readers get the same controller, so there is one pinned video for the whole window.
    reader->setPinnedVideo(m_pinnedVideo);
    QPointer<MainWindowController> self(this);
    QPointer<ReaderViewController> weakReader(reader);
    reader->onReturnToVideoPost = [self, weakReader](const FeedItem& item, const std::optional<Bookmark>& bookmark) {
        if (!self)
            return;
        // Stored before anything opens, so that the post is rendered in reader mode.
        storeReaderMode(AppConfig::ReaderMode::reader);
        if (!bookmark) {
            self->m_state.openArticle(item);
            // The post may already be open, perhaps in web mode; rendering again makes the stored
            // mode visible in that case too.
            if (weakReader)
                weakReader->rerenderArticle();
            return;
        }
        // The bookmarks view is selected first, because the bookmark opens inside it.
        self->m_state.setSelection(SidebarSelection::bookmarks());
        self->m_bookmarks->open(*bookmark, std::nullopt);
    };
}

void MainWindowController::showArticleHighlights()
{
    // The popover hangs from the toolbar item, so a toolbar without it shows nothing.
    QWidget* anchor = toolbarItemView(QStringLiteral("highlights"));
    if (!anchor)
        return;
    if (isReadingBookmark()) {
        m_bookmarks->showHighlights(anchor);
        return;
    }
    // A popover that is still closing is not shown again; the anchor is only noted in it. One
    // already on screen stays as it is, and the list receives focus in each of these cases.
    if (m_highlightsPopover->closing)
        m_highlightsPopover->pendingAnchor = anchor;
    else if (!m_highlightsPopover->isShown())
        m_highlightsPopover->showRelativeTo(anchor);
    m_articleHighlights->focusContent();
}
