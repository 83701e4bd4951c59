/*
 * Joins three things: a paged list of bookmark cards, a reader built on first use, and the
 * highlight list that talks to that reader. Changes in the application state select a site or all
 * bookmarks, which clears the list and reloads it; each update of the pages then rebuilds and
 * arranges the cards. Opening a card fetches the full record, and a generation number discards
 * replies that a later action has overtaken. Whatever can affect reading on screen leads to
 * updateReadTracking(), which feeds the five-second countdown that marks a bookmark read.
 */
#include "UI/Collections/BookmarksViewController.h"

#include "Auth/AuthStore.h"
#include "Networking/APIClient.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/ArticleCardLayout.h"
#include "Support/ErrorDescription.h"
#include "Support/NotificationNames.h"
#include "UI/Collections/ArticleHighlightsPopover.h"
#include "UI/Collections/BookmarkCollectionCard.h"
#include "UI/Collections/BookmarkReadTracker.h"
#include "UI/Collections/CollectionEmptyView.h"
#include "UI/Collections/CollectionScrollArea.h"
#include "UI/Collections/CollectionStatusBar.h"
#include "UI/Collections/HighlightNoteSheet.h"
#include "UI/Collections/HighlightsCollectionDocument.h"
#include "UI/Collections/HighlightsViewController.h"
#include "UI/Collections/PagedCollectionPresenter.h"
#include "UI/Collections/ReadCountdown.h"
#include "UI/Foundation/LoadingSkeletonView.h"
#include "UI/Foundation/ScrollToTop.h"
#include "UI/Foundation/SheetAlert.h"
#include "UI/Reader/ReaderViewController.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

namespace {

BookmarksViewController::Environment bookmarksEnvironment(AppState* state)
{
    BookmarksViewController::Environment environment;
    environment.state = state;
    return environment;
}

} // namespace

BookmarksViewController::BookmarksViewController(AppState* state, QWidget* parent)
    : BookmarksViewController(bookmarksEnvironment(state), parent)
{
}

// The initializers read m_environment, not the parameter, which has been moved from by then. They
// rely on the order of declaration in the class: the environment comes before m_state, and the
// widgets and m_pages come before the presenter that receives them.
BookmarksViewController::BookmarksViewController(Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_state(m_environment.state ? *m_environment.state : AppState::shared())
    , m_highlights(new HighlightsViewController(true, &m_state))
    , m_highlightsPopover(new ArticleHighlightsPopover(this))
    , m_scroll(new CollectionScrollArea)
    , m_skeleton(new LoadingSkeletonView(LoadingSkeletonView::Style::channel, this))
    , m_statusBar(new CollectionStatusBar(14))
    , m_more(new QPushButton(tr("Load More")))
    , m_emptyState(new CollectionEmptyView(CollectionEmptyView::Kind::bookmarks, &m_state))
    , m_presenter(new PagedCollectionPresenter(m_pages, { m_skeleton, m_emptyState, m_statusBar, m_more }, {}, this))
{
    if (!m_environment.applicationIsActive)
        m_environment.applicationIsActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    if (!m_environment.userID)
        m_environment.userID = [] { return AuthStore::shared().userID(); };
    m_highlightsPopover->setContent(m_highlights, QSize(380, 540));

    HighlightsCollectionDocument* document = m_scroll->document();
    // Both widgets go inside the scrolled document, because arrange() places them in the same
    // coordinates as the cards.
    for (QWidget* child : std::initializer_list<QWidget*> { m_more, m_emptyState }) {
        child->setParent(document);
        child->hide();
    }
    // The site slug is read at each fetch, so a change of site needs no new function. It has to be
    // set before the reload, as selectionChanged() does.
    m_pages.fetch = [this](std::optional<qint64> before) { return m_state.api().bookmarks(before, m_siteSlug); };
    connect(m_presenter, &PagedCollectionPresenter::updated, this, &BookmarksViewController::rebuild);
    // Above the cards, where the eye is whatever the list holds.
    m_statusBar->setContentsMargins(20, 12, 20, 12);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_statusBar);
    layout->addWidget(m_scroll);
    m_skeleton->setAccessibleName(tr("Loading bookmarks…"));
    // The skeleton is not in the layout: it lies over the scroll area and gets its geometry by
    // hand in resizeEvent() and arrange(). Without raise() the widgets added after it would cover
    // it.
    m_skeleton->raise();
    connect(m_scroll, &CollectionScrollArea::viewportResized, this, [this] {
        const QSize size = m_scroll->viewport()->size();
        // Arranging resizes the document, which can in turn change the viewport. Comparing with
        // the size last arranged ends that loop: 800 to 801 arranges again, 800 to 800 does not.
        if (std::abs(size.width() - m_width) > 0.5 || std::abs(size.height() - m_viewportHeight) > 0.5)
            arrange();
    });
}

BookmarksViewController::~BookmarksViewController() = default;

QLabel* BookmarksViewController::statusLabel() const
{
    return m_statusBar->label();
}

QPushButton* BookmarksViewController::retryButton() const
{
    return m_statusBar->retryButton();
}

// Code that uses m_reader without a null test, such as present() and loadBookmark(), depends on
// its caller having gone through here first.
ReaderViewController* BookmarksViewController::reader()
{
    if (!m_reader) {
        m_reader = new ReaderViewController(true, &m_state, nullptr, this);
        // Shown by whoever places it beside the list.
        m_reader->hide();
        // The reader can be placed outside this view, so its showing and hiding are watched
        // directly; this view's own show and hide events would not tell of them.
        m_reader->installEventFilter(this);
        connectReader();
    }
    return m_reader;
}

// Wires the reader and the highlight list to each other, once, when the reader is built. Callbacks
// that reach this controller go through a guarded pointer and do nothing after it is gone.
void BookmarksViewController::connectReader()
{
    QPointer<BookmarksViewController> self(this);
    ReaderViewController* reader = m_reader;
    HighlightsViewController* list = m_highlights;
    reader->onHighlightCountChanged = [self](int count) {
        if (self && self->onHighlightCountChanged)
            self->onHighlightCountChanged(count);
    };
    reader->onHighlightOrderChanged = [list](const std::vector<qint64>& ids) { list->setHighlightOrder(ids); };
    // The list shows the highlights the reader fetched to mark them: one request serves both.
    reader->onHighlightsLoaded = [list](const std::vector<Highlight>& highlights) { list->showArticleHighlights(highlights); };
    reader->onHighlightsFailed = [list](const QString& message) { list->showArticleFailure(message); };
    list->onNeedHighlights = [reader] { reader->requestHighlights(); };
    reader->onHighlightSelected = [self](std::optional<qint64> id) {
        if (!self)
            return;
        self->m_highlights->selectHighlight(id);
        // Losing the selection in the reader also closes the popover; choosing another highlight
        // leaves it as it is.
        if (!id)
            self->m_highlightsPopover->close();
    };
    reader->onRevealHighlight = [self](qint64 id) {
        if (!self)
            return;
        self->m_highlights->selectHighlight(id);
        if (self->onRevealHighlights)
            self->onRevealHighlights();
    };
    reader->onHighlightUnavailable = [list](const QString& message) { list->showMessage(message); };
    reader->onAnnotationsVisibilityChanged = [list](bool show) {
        list->showAllAnnotations = show;
        // The switch follows a change that came from the reader, so its signals are blocked while
        // it is set; otherwise the change would be announced again as if the person had made it.
        const QSignalBlocker blocker(list->annotationsSwitch());
        list->annotationsSwitch()->setChecked(show);
    };
    list->onHover = [reader](std::optional<qint64> id) { reader->hoverHighlight(id); };
    list->onShowAllAnnotationsChanged = [reader](bool show) { reader->setShowAllAnnotations(show); };
    list->onFocus = [self, reader](const Highlight& highlight) {
        reader->focusHighlight(highlight);
        if (self && self->onSelectionChanged)
            self->onSelectionChanged();
    };
    reader->onBookmarkReadyChanged = [self](bool ready) {
        if (!self)
            return;
        // Readiness is one of the conditions for counting, so the countdown can begin only after
        // the reader reports it, not when the bookmark is selected.
        self->m_bookmarkReady = ready;
        self->updateReadTracking();
    };
    list->onEdit = [self](const Highlight& highlight) {
        if (self)
            self->readNote(highlight);
    };
    reader->onReadHighlightNote = [self](const Highlight& highlight) {
        if (self)
            self->readNote(highlight);
    };
    m_highlightsPopover->onDismiss = [self] {
        if (self && self->m_reader)
            self->m_reader->dismissHighlightAnnotations();
    };
}

// Built on first use. Without makeCountdown the tracker gets a null countdown and falls back to
// its own timer.
BookmarkReadTracker& BookmarksViewController::readTracker()
{
    if (!m_readTracker) {
        QPointer<BookmarksViewController> self(this);
        m_readTracker = std::make_unique<BookmarkReadTracker>(
            [self](const QString& slug) {
                if (self)
                    self->markRead(slug);
            },
            m_environment.makeCountdown ? m_environment.makeCountdown() : nullptr);
    }
    return *m_readTracker;
}

void BookmarksViewController::ensureLoaded()
{
    // The view can be shown many times, but the observers below must be registered once, or each
    // notification would be handled repeatedly.
    if (m_loaded)
        return;
    m_loaded = true;
    NotificationCenter& center = NotificationCenter::shared();
    center.observe(NotificationName::selectionChanged, this, [this](QObject*) { selectionChanged(); });
    center.observe(NotificationName::authStateChanged, this, [this](QObject*) { authChanged(); });
    center.observe(NotificationName::bookmarksChanged, this, [this](QObject*) { refresh(); });
    center.observe(NotificationName::highlightFocused, this, [this](QObject*) { highlightFocused(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Coming back to the application reloads only a list that is in use. Tracking is updated
        // for every state, since leaving the application has to stop the countdown.
        if (state == Qt::ApplicationActive && m_active)
            refresh();
        updateReadTracking();
    });
    // Another window of this application can take the front without any change of application
    // state, so the focus window is followed too.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { updateReadTracking(); });
    // Nothing announces the selection that already exists at this point, so it is read here; if it
    // is a bookmarks selection, this loads the first page.
    selectionChanged();
}

void BookmarksViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ensureLoaded();
    updateReadTracking();
}

void BookmarksViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The reader lives beside this view; only its own visibility matters for reading.
    updateReadTracking();
}

void BookmarksViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_skeleton->setGeometry(m_scroll->geometry());
}

bool BookmarksViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_reader && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        updateReadTracking();
    return QWidget::eventFilter(watched, event);
}

void BookmarksViewController::selectionChanged()
{
    // Comes before the early return because the selected item also decides whether a bookmark is
    // being read, and it can change while the site stays the same.
    updateReadTracking();
    const SidebarSelection& selection = m_state.selection();
    const auto* site = selection.as<SidebarSelection::BookmarkSite>();
    const bool active = site || selection.as<SidebarSelection::Bookmarks>();
    const std::optional<QString> slug = site ? std::optional<QString>(site->slug) : std::nullopt;
    // Going from all bookmarks to one site changes only the slug, and leaving bookmarks changes
    // only the active flag when no site was chosen; either is enough to start over. The same
    // selection again keeps the list and the open bookmark.
    if (active == m_active && slug == m_siteSlug)
        return;
    m_active = active;
    m_siteSlug = slug;
    resetList();
    scrollToTop(*m_scroll);
    back();
    // Runs after m_active and m_siteSlug are set, because it tests the first and the fetch uses
    // the second. When the bookmarks were left it does nothing, so the cleared list stays empty.
    loadFirstPage();
}

void BookmarksViewController::resetList()
{
    // The notice may come from a highlight whose bookmark could not be loaded, and it has no
    // meaning for the next list.
    m_presenter->setNotice(QString());
    m_pages.clear();
}

// The list and the open bookmark belong to the account, so both are dropped before anything is
// fetched. After signing out there is no session and no fetch follows.
void BookmarksViewController::authChanged()
{
    resetList();
    back();
    loadFirstPage();
}

void BookmarksViewController::refresh()
{
    // The cards stay on screen until the first page replaces them.
    loadFirstPage();
}

void BookmarksViewController::loadFirstPage()
{
    if (m_active && m_state.hasSession())
        m_pages.reload();
}

void BookmarksViewController::rebuild()
{
    // Cards whose bookmark is unchanged stay: a page that appends costs only its own cards.
    size_t kept = 0;
    const std::vector<Bookmark>& items = m_pages.items();
    // Finds the common start of the cards and the items. With 20 cards and 20 items appended, kept
    // is 20 and only 20 cards are built; if the item at index 3 of 10 is removed, kept is 3 and
    // the last seven cards give way to six new ones.
    while (kept < m_cards.size() && kept < items.size() && m_cards[kept]->bookmark() == items[kept])
        ++kept;
    // A card may be going away inside its own click handler.
    for (size_t index = kept; index < m_cards.size(); ++index) {
        // Deletion waits for the event loop, so the card is hidden now to keep it from showing
        // beneath its replacement.
        m_cards[index]->hide();
        m_cards[index]->deleteLater();
    }
    m_cards.resize(kept);
    QPointer<BookmarksViewController> self(this);
    for (size_t index = kept; index < items.size(); ++index) {
        // The handlers keep their own copy, because the items can be replaced while the card is
        // still alive.
        const Bookmark bookmark = items[index];
        auto* card = new BookmarkCollectionCard(bookmark, m_scroll->document());
        card->onOpen = [self, bookmark] {
            if (self)
                self->open(bookmark, std::nullopt);
        };
        // A picture can change the height of its card, which moves all the cards below it, so the
        // whole column is arranged again.
        card->onImageChanged = [self] {
            if (self)
                self->arrange();
        };
        // The Delete key on a card asks to remove its bookmark as Remove Bookmark does.
        auto* removal = new QAction(card);
        removal->setShortcut(QKeySequence::Delete);
        // Limits the key to the card that has the focus. With a window-wide context the cards
        // would all claim Delete and the shortcut would be ambiguous.
        removal->setShortcutContext(Qt::WidgetShortcut);
        connect(removal, &QAction::triggered, this, [this, bookmark] { remove(bookmark); });
        card->addAction(removal);
        // A child added to a parent that is already visible stays hidden until it is shown.
        card->show();
        m_cards.push_back(card);
    }
    m_scroll->document()->setCards({ m_cards.begin(), m_cards.end() });
    arrange();
}

// Stacks the cards from the top, with a one-pixel rule on the last line of each. Cards of 120 and
// 90 go to 0 and 120 with rules at 119 and 209; Load More then sits at 222 and the content ends at
// 266. The document is never shorter than the viewport.
void BookmarksViewController::arrange()
{
    const QSize viewport = m_scroll->viewport()->size();
    m_width = viewport.width();
    // There is no width before the first layout. The zero stays in m_width, so the first real
    // viewport size differs from it and arranges the cards.
    if (m_width <= 0)
        return;
    m_viewportHeight = viewport.height();
    m_skeleton->setGeometry(m_scroll->geometry());
    const bool empty = m_presenter->showsEmptyState();
    m_emptyState->configure(m_siteSlug.has_value());
    // The empty state fills at least the viewport. It is measured even when it is not shown, but
    // its height counts towards the document only when it is.
    const qreal emptyHeight = std::max(m_emptyState->arrange(m_width), m_viewportHeight);
    m_emptyState->setGeometry(0, 0, int(m_width), int(std::ceil(emptyHeight)));

    const qreal margin = ArticleCardLayout(m_width, false, 1).margin;
    // Keeps the rules at a positive width in a very narrow view: a width of 30 with margins of 20
    // would give -10, and becomes 1.
    const qreal content = std::max<qreal>(m_width - 2 * margin, 1);
    std::vector<QRectF> rules;
    rules.reserve(m_cards.size());
    qreal y = 0;
    QWidget* previous = nullptr;
    for (BookmarkCollectionCard* card : m_cards) {
        const qreal height = card->arrange(m_width);
        card->move(0, int(y));
        // New cards are created after older widgets, so the Tab order is chained explicitly to
        // follow the column, ending at Load More when that is present.
        if (previous)
            setTabOrder(previous, card);
        previous = card;
        rules.emplace_back(margin, y + height - 1, content, 1);
        y += height;
    }
    if (previous && !m_more->isHidden())
        setTabOrder(previous, m_more);
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false while
    // this whole view is off screen, and the button would then get no room.
    if (!m_more->isHidden()) {
        m_more->setGeometry(int(margin), int(y + 12), 110, 32);
        y += 56;
    }
    if (empty)
        y = std::max(y, emptyHeight);
    m_scroll->document()->setRules(std::move(rules));
    m_scroll->document()->resize(int(m_width), int(std::ceil(std::max(y, m_viewportHeight))));
    m_scroll->updateVisibleCards();
}

// Selects the list's copy at once, then replaces it with the full record when that arrives. The
// new generation invalidates earlier requests, and clearing m_bookmarkReady before
// updateReadTracking() stops the countdown of the bookmark that was open.
void BookmarksViewController::open(const Bookmark& bookmark, const std::optional<Highlight>& focus)
{
    m_selected = bookmark;
    const int generation = ++m_detailGeneration;
    m_bookmarkReady = false;
    reader()->clearBookmark(QString(), true);
    m_highlights->setBookmarkSlug(bookmark.slug);
    if (onSelectionChanged)
        onSelectionChanged();
    updateReadTracking();
    loadBookmark(bookmark.slug, focus, generation);
}

void BookmarksViewController::openRecord(const Bookmark& record, const std::optional<Highlight>& focus)
{
    // No request is made here, but one from an earlier open() may still be under way; its reply
    // must not replace this record.
    ++m_detailGeneration;
    m_bookmarkReady = false;
    reader()->clearBookmark(QString(), false);
    m_highlights->setBookmarkSlug(record.slug);
    present(record, focus);
}

// The parameters are taken by value because the coroutine outlives the caller's references. After
// the wait, the guarded pointer is tested before any member is touched.
QCoro::Task<void> BookmarksViewController::loadBookmark(QString slug, std::optional<Highlight> focus, int generation)
{
    QPointer<BookmarksViewController> self(this);
    std::optional<Bookmark> loaded;
    QString failure;
    try {
        loaded = co_await m_state.api().bookmark(slug);
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    // If one bookmark is opened as generation 1 and another as generation 2, a late reply to the
    // first finds 2 in the member and is dropped, whether it succeeded or failed.
    if (!self || self->m_detailGeneration != generation)
        co_return;
    if (!loaded) {
        // The list's copy stays selected, so the window's refresh command (Ctrl+R) opens it again.
        self->m_reader->clearBookmark(
            tr("Couldn’t load this bookmark. %1 Press Ctrl+R to try again.").arg(failure), false);
        co_return;
    }
    self->present(*loaded, focus);
}

void BookmarksViewController::present(const Bookmark& record, const std::optional<Highlight>& focus)
{
    // The fetched record takes the place of the list's copy, so its isRead value is the one that
    // decides whether reading is counted.
    m_selected = record;
    m_reader->show(record, focus);
    if (onSelectionChanged)
        onSelectionChanged();
    updateReadTracking();
    m_reader->focusContent();
}

void BookmarksViewController::reloadArticle()
{
    if (m_selected)
        open(*m_selected, std::nullopt);
}

void BookmarksViewController::highlightFocused()
{
    const std::optional<Highlight>& focused = m_state.focusedHighlight();
    // Highlights of feed articles are the main reader's.
    if (!m_active || !focused || !focused->bookmarkSlug)
        return;
    // The generation moves on before the request starts, so a bookmark still loading can no longer
    // appear over the highlight the person asked for. The highlight is passed as a copy, since the
    // focused one in the state can change meanwhile.
    openFocusedHighlight(*focused, ++m_detailGeneration);
}

// Leaves the reader as it is until the record arrives. On failure only the notice above the list
// changes.
QCoro::Task<void> BookmarksViewController::openFocusedHighlight(Highlight highlight, int generation)
{
    QPointer<BookmarksViewController> self(this);
    std::optional<Bookmark> loaded;
    try {
        loaded = co_await m_state.api().bookmark(*highlight.bookmarkSlug);
    } catch (const std::exception&) {
        // Whatever the cause, the person is told the same: the quote itself is safe.
    }
    if (!self || self->m_detailGeneration != generation)
        co_return;
    // Success sets an empty notice, which removes the message of an earlier failure.
    self->m_presenter->setNotice(loaded ? QString() : tr("The bookmark is unavailable. Your saved quote remains in Highlights."));
    if (loaded)
        self->openRecord(*loaded, highlight);
}

// Serves both the highlight list and the reader. The annotations and the popover are put away
// first so that they do not compete with the note.
void BookmarksViewController::readNote(const Highlight& highlight)
{
    if (m_reader)
        m_reader->dismissHighlightAnnotations();
    m_highlightsPopover->close();
    HighlightNoteSheet::present(m_reader ? static_cast<QWidget*>(m_reader) : this, highlight);
}

void BookmarksViewController::back()
{
    m_highlightsPopover->close();
    m_highlights->setBookmarkSlug(std::nullopt);
    // Remembered before the reset, because this also runs on a change of site or account with
    // nothing open, and listeners are told only when a bookmark was really left.
    const bool wasReading = m_selected.has_value();
    ++m_detailGeneration;
    m_selected.reset();
    m_bookmarkReady = false;
    if (m_reader)
        m_reader->clearBookmark(QString(), false);
    if (wasReading && onSelectionChanged)
        onSelectionChanged();
    updateReadTracking();
}

// Judges the window that holds the reader, wherever that is. A minimized window still counts as
// visible in Qt, so it is tested separately.
bool BookmarksViewController::readerIsOnScreen() const
{
    if (!m_reader)
        return false;
    QWidget* window = m_reader->window();
    if (!window || !window->isActiveWindow() || !window->isVisible() || window->isMinimized())
        return false;
    return m_reader->isVisible();
}

// Safe to repeat after any change, since the tracker ignores a slug it already follows. If the
// application loses the front after three seconds, the tracker gets no slug and stops; on return
// the full five seconds start again. A bookmark already read is never passed on.
void BookmarksViewController::updateReadTracking()
{
    const bool reading = m_active && m_bookmarkReady && m_selected && !m_selected->isRead.value_or(false)
        && !m_state.selectedItem() && m_environment.applicationIsActive() && readerIsOnScreen();
    readTracker().update(reading ? std::optional<QString>(m_selected->slug) : std::nullopt);
}

void BookmarksViewController::markRead(const QString& slug)
{
    // The task is not awaited: the coroutine runs on by itself and handles its own failures.
    sendMarkRead(slug);
}

// After a failure the bookmark stays unread, but the tracker still holds its slug, so no new
// attempt is made until the bookmark stops being read on screen and is taken up again.
QCoro::Task<void> BookmarksViewController::sendMarkRead(QString slug)
{
    QPointer<BookmarksViewController> self(this);
    const std::optional<QString> user = m_environment.userID();
    try {
        co_await m_state.api().markBookmarkRead(slug);
    } catch (const std::exception&) {
        // Marking read is a courtesy: a failure leaves the bookmark unread, unannounced.
        co_return;
    }
    // The account can change during the request. The reply is then ignored, so that it does not
    // alter the list of another person.
    if (!self || self->m_environment.userID() != user)
        co_return;
    // Another bookmark may have been opened meanwhile, so the slug is compared. The open copy and
    // the one in the list are separate and are both updated.
    if (self->m_selected && self->m_selected->slug == slug)
        self->m_selected->isRead = true;
    self->m_pages.edit([&slug](std::vector<Bookmark>& items) {
        for (Bookmark& bookmark : items) {
            if (bookmark.slug == slug) {
                bookmark.isRead = true;
                break;
            }
        }
    });
    // With isRead now true this passes no slug, which ends the tracking of this bookmark.
    self->updateReadTracking();
}

void BookmarksViewController::focusContent()
{
    // A selection implies that the reader exists, because both ways of opening a bookmark build it
    // before the record is shown.
    if (m_selected) {
        m_reader->focusContent();
        return;
    }
    if (!window() || !window()->isVisible())
        return;
    if (!m_cards.empty())
        m_cards.front()->setFocus(Qt::OtherFocusReason);
    else if (m_emptyState->isVisible() && m_emptyState->actionButton()->isVisibleTo(m_emptyState))
        m_emptyState->actionButton()->setFocus(Qt::OtherFocusReason);
    else
        m_scroll->setFocus(Qt::OtherFocusReason);
}

void BookmarksViewController::reloadForModeChange()
{
    if (m_reader)
        m_reader->rerenderArticle();
}

void BookmarksViewController::remove(const Bookmark& bookmark)
{
    // Builds the reader if needed, even when no bookmark was opened; deleteBookmark() later uses
    // m_reader without a test.
    QWidget* owner = reader()->window();
    if (!owner)
        return;
    SheetAlert::confirm(owner, tr("Remove this bookmark?"), tr("The saved article will be removed from your account."),
        tr("Remove"), [self = QPointer(this), bookmark] {
            if (self)
                self->deleteBookmark(bookmark);
        });
}

QCoro::Task<void> BookmarksViewController::deleteBookmark(Bookmark bookmark)
{
    QPointer<BookmarksViewController> self(this);
    // Taken before the request and guarded, because the window can close while the answer is
    // awaited; a failure then goes unreported.
    QPointer<QWidget> owner = m_reader->window();
    std::optional<QString> failure;
    try {
        co_await m_state.api().deleteBookmark(bookmark.slug);
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    if (!self)
        co_return;
    if (failure) {
        if (owner)
            SheetAlert::present(owner, QMessageBox::Warning, tr("Couldn’t remove bookmark"), *failure);
        co_return;
    }
    // Only the removed bookmark is left; a different one opened during the request stays in the
    // reader.
    if (m_selected && m_selected->id == bookmark.id)
        back();
    // Takes the item out of the list at once, without waiting for the reload that the notification
    // below sets off in this view as well when it is active.
    m_pages.edit([&bookmark](std::vector<Bookmark>& items) {
        std::erase_if(items, [&bookmark](const Bookmark& each) { return each.id == bookmark.id; });
    });
    NotificationCenter::shared().post(NotificationName::bookmarksChanged);
}

void BookmarksViewController::showHighlights(QWidget* anchor)
{
    m_highlightsPopover->show(anchor);
    // The focus moves into the list even if the popover was already open.
    m_highlights->focusContent();
}
