/*
 * Presents highlights as a numbered table beside a reader or as a column of cards, both fed by one
 * paged collection. A scope string derived from the application state says what to load; when it
 * changes, the pages are cleared and asked for again. The presenter's updates arrive in
 * collectionUpdated, which rebuilds the table rows or the cards. The library fetches through the
 * API, while the article list asks its owner by callback and is handed the records. Card layout is
 * spread over turns of the event loop. The state is followed once ensureLoaded has run.
 */
#include "UI/Collections/HighlightsViewController.h"

#include "Networking/APIClient.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/ArticleCardLayout.h"
#include "Support/NotificationNames.h"
#include "Support/Theme.h"
#include "UI/Collections/ArticleHighlightCell.h"
#include "UI/Collections/ArticleHighlightRow.h"
#include "UI/Collections/ArticleHighlightsTableView.h"
#include "UI/Collections/CollectionEmptyView.h"
#include "UI/Collections/CollectionScrollArea.h"
#include "UI/Collections/CollectionStatusBar.h"
#include "UI/Collections/HighlightCollectionCard.h"
#include "UI/Collections/HighlightNoteSheet.h"
#include "UI/Collections/HighlightOpening.h"
#include "UI/Collections/HighlightsCollectionDocument.h"
#include "UI/Collections/PagedCollectionPresenter.h"
#include "UI/Foundation/LoadingSkeletonView.h"
#include "UI/Foundation/ProgressSpinner.h"
#include "UI/Foundation/ScrollToTop.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace {
// The height a card stands at before any card of the library is laid out.
constexpr qreal estimatedCardHeight = 320;
// The time a later turn of the event loop spends laying out cards away from the screen: it
// lays out one, then more while this has not passed, so the turn stays well inside a frame
// however long a card's text takes to shape on this machine, with room left for a page that
// arrives in the same turn.
constexpr qint64 farCardsBudgetNs = 1'500'000;
} // namespace

HighlightsViewController::HighlightsViewController(bool articleOnly, AppState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_articleOnly(articleOnly)
    , m_statusBar(new CollectionStatusBar(articleOnly ? 12 : 14))
    , m_more(new QPushButton(tr("Load More")))
{
    PagedCollectionPresenter::Texts texts;
    if (articleOnly) {
        buildArticleList();
        // The reader beside the list fetches the highlights it marks: the list asks it for them.
        m_pages.request = [this] {
            if (onNeedHighlights)
                onNeedHighlights();
        };
        texts.empty = tr("Select text in the article, then choose Highlight selection.");
    } else {
        buildLibrary();
        // The feed is read at each call rather than captured, so this one function serves
        // whichever library scope is selected when a page is asked for.
        m_pages.fetch = [this](std::optional<qint64> before) {
            return m_state.api().highlights(std::nullopt, std::nullopt, libraryFeedSlug(), before, std::nullopt);
        };
    }
    // Made after the build step, because it is handed the skeleton that buildLibrary creates. For
    // the article list that pointer is still null.
    m_presenter = new PagedCollectionPresenter(m_pages, { m_skeleton, nullptr, m_statusBar, m_more }, texts, this);
    connect(m_presenter, &PagedCollectionPresenter::updated, this, &HighlightsViewController::collectionUpdated);
    // A word about the last action lasts until the next answer.
    connect(&m_pages, &PagedCollectionState::answered, this, [this] { m_presenter->setNotice(QString()); });
}

HighlightsViewController::~HighlightsViewController() = default;

QLabel* HighlightsViewController::statusLabel() const
{
    return m_statusBar->label();
}

void HighlightsViewController::buildArticleList()
{
    setFixedSize(380, 540);
    m_title = new QLabel;
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Theme::font(QStringLiteral("DieGrotesk-B-Bold"), 16));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 18, 16, 14);
    header->addWidget(m_title);
    header->addStretch();
    m_spinner = new ProgressSpinner;
    m_spinner->setAccessibleName(tr("Loading highlights…"));
    header->addWidget(m_spinner);

    m_table = new ArticleHighlightsTableView;

    m_annotations = new QCheckBox(tr("See all highlight notes"));
    m_annotations->setAccessibleName(tr("See all highlight notes"));
    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(20, 12, 16, 16);
    footer->setSpacing(10);
    footer->addWidget(m_statusBar);
    footer->addWidget(m_more, 0, Qt::AlignLeft);
    footer->addWidget(m_annotations);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_table, 1);
    layout->addLayout(footer);
    updateTitle();

    connect(m_annotations, &QCheckBox::toggled, this, [this](bool on) {
        showAllAnnotations = on;
        if (onShowAllAnnotationsChanged)
            onShowAllAnnotationsChanged(on);
    });
}

void HighlightsViewController::buildLibrary()
{
    m_scroll = new CollectionScrollArea(this);
    m_scroll->setAccessibleName(tr("Highlights"));
    HighlightsCollectionDocument* document = m_scroll->document();
    m_more->setParent(document);
    // Above the cards, where the eye is whatever the library holds.
    m_statusBar->setContentsMargins(20, 12, 20, 12);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_statusBar);
    layout->addWidget(m_scroll);
    m_skeleton = new LoadingSkeletonView(LoadingSkeletonView::Style::channel, this);
    m_skeleton->setAccessibleName(tr("Loading highlights…"));
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_arranging)
            arrangeCollection();
    });
    // layOutCards records the size it worked for. A resize that ends at that size, such as the
    // scroll bar appearing where its width was already left free, needs no further pass.
    connect(m_scroll, &CollectionScrollArea::viewportResized, this, [this] {
        const QSize size = m_scroll->viewport()->size();
        if (std::abs(size.width() - m_collectionWidth) > 0.5
            || std::abs(size.height() - m_collectionViewportHeight) > 0.5)
            arrangeCollection();
    });
}

// Made on first demand and then kept, with layOutCards showing or hiding it on each pass. It needs
// the scroll area, which the article list does not have.
CollectionEmptyView* HighlightsViewController::emptyState()
{
    if (!m_emptyState) {
        m_emptyState = new CollectionEmptyView(CollectionEmptyView::Kind::highlights, &m_state, m_scroll->document());
        m_emptyState->hide();
    }
    return m_emptyState;
}

void HighlightsViewController::ensureLoaded()
{
    // Every show event comes through here, so the flag keeps the observers from being registered
    // again.
    if (m_loaded)
        return;
    m_loaded = true;
    NotificationCenter& center = NotificationCenter::shared();
    center.observe(NotificationName::selectionChanged, this, [this](QObject*) { selectionChanged(); });
    center.observe(NotificationName::highlightsChanged, this, [this](QObject*) {
        // Hidden, as behind an article read from it, the list is asked for when it shows again.
        if (isVisible())
            reload();
        else
            m_reloadWhenShown = true;
    });
    // A change of session can leave the scope string as it was, and selectionChanged would then
    // return early. Calling restart drops the records regardless.
    center.observe(NotificationName::authStateChanged, this, [this](QObject*) { restart(); });
    selectionChanged();
}

void HighlightsViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ensureLoaded();
    // Reading and clearing the flag in one step turns several changes made while hidden into a
    // single reload.
    if (std::exchange(m_reloadWhenShown, false))
        reload();
}

void HighlightsViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The skeleton covers the scroll area without being in the layout, so its geometry has to be
    // copied by hand.
    if (m_skeleton)
        m_skeleton->setGeometry(m_scroll->geometry());
}

void HighlightsViewController::setBookmarkSlug(const std::optional<QString>& slug)
{
    m_bookmarkSlug = slug;
    // Before loading starts the slug is just stored; the first selectionChanged picks it up.
    if (m_loaded)
        selectionChanged();
}

// Null has two meanings here: highlights of all feeds, or another kind of selection altogether.
// selectionChanged tells them apart by testing the selection itself.
std::optional<QString> HighlightsViewController::libraryFeedSlug() const
{
    const auto* highlights = m_state.selection().as<SidebarSelection::Highlights>();
    return highlights ? highlights->feedSlug : std::nullopt;
}

void HighlightsViewController::selectionChanged()
{
    std::optional<QString> scope;
    if (m_articleOnly) {
        // An open bookmark wins over the selected article, and article 42 gives "item:42". With
        // neither, the scope stays unset and the list is left empty.
        if (m_bookmarkSlug)
            scope = QStringLiteral("bookmark:") + *m_bookmarkSlug;
        else if (const std::optional<qint64> item = m_state.selectedItemID())
            scope = QStringLiteral("item:") + QString::number(*item);
    } else if (m_state.selection().as<SidebarSelection::Highlights>()) {
        scope = QStringLiteral("library:") + libraryFeedSlug().value_or(QString());
    }
    // State changes that lead to the same scope end here, so the records and the scroll position
    // are left alone.
    if (scope == m_scope)
        return;
    // Cleared before restart, since the updates that follow pass this id to selectHighlight and it
    // belongs to the former scope.
    selectedHighlightID.reset();
    m_scope = scope;
    restart();
}

void HighlightsViewController::restart()
{
    // Clearing first is what sets this apart from reload, which leaves the present records up
    // until the answer comes.
    m_pages.clear();
    if (m_scroll)
        scrollToTop(*m_scroll);
    reload();
}

void HighlightsViewController::reload()
{
    m_presenter->setNotice(QString());
    // Without a session or a scope there is nothing to ask for, so the collection is emptied
    // instead of keeping records that no longer apply.
    if (m_state.hasSession() && m_scope)
        m_pages.reload();
    else
        m_pages.clear();
}

void HighlightsViewController::showArticleHighlights(std::vector<Highlight> highlights)
{
    if (!m_articleOnly || !m_scope)
        return;
    // Sorted before being handed over, because reloadRows numbers the rows in the order in which
    // the collection holds them.
    sortByReaderOrder(highlights);
    m_pages.receive(HighlightsPage { std::move(highlights), 0 });
}

void HighlightsViewController::showArticleFailure(const QString& message)
{
    if (m_articleOnly && m_scope)
        m_pages.receiveFailure(message);
}

void HighlightsViewController::collectionUpdated()
{
    if (m_spinner)
        m_spinner->setAnimating(m_pages.isLoading());
    updateTitle();
    if (!m_articleOnly) {
        rebuildCards();
        return;
    }
    // An update can change just the loading state. With equal records the existing rows stay, and
    // with them the table's own selection.
    if (m_pages.items() == m_listed)
        return;
    m_listed = m_pages.items();
    reloadRows();
    selectHighlight(selectedHighlightID);
}

void HighlightsViewController::setHighlightOrder(const std::vector<qint64>& ids)
{
    m_highlightOrder.clear();
    // emplace keeps the first position of a repeated id: for 7, 3, 7 the map holds 7 at 0 and 3 at
    // 1.
    for (size_t index = 0; index < ids.size(); ++index)
        m_highlightOrder.emplace(ids[index], index);
    if (m_articleOnly)
        m_pages.edit([this](std::vector<Highlight>& highlights) { sortByReaderOrder(highlights); });
}

void HighlightsViewController::sortByReaderOrder(std::vector<Highlight>& highlights) const
{
    const auto position = [this](qint64 id) {
        const auto found = m_highlightOrder.find(id);
        // Ids the reader has not placed share the largest position, so they go last, in ascending
        // id order. With the reader's order 9, 4, the records 2, 4, 7, 9 become 9, 4, 2, 7.
        return found == m_highlightOrder.end() ? std::numeric_limits<size_t>::max() : found->second;
    };
    std::stable_sort(highlights.begin(), highlights.end(), [&position](const Highlight& a, const Highlight& b) {
        const size_t left = position(a.id);
        const size_t right = position(b.id);
        return left != right ? left < right : a.id < b.id;
    });
}

void HighlightsViewController::selectHighlight(std::optional<qint64> id)
{
    // Stored even when no row matches, so that collectionUpdated can select the row once the
    // record is listed. A null id, or one without a row, clears the table's selection.
    selectedHighlightID = id;
    if (!m_table)
        return;
    for (int row = 0; row < m_table->count(); ++row) {
        if (id && m_table->item(row)->data(ArticleHighlightsTableView::highlightIDRole).toLongLong() == *id) {
            m_table->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            m_table->scrollToItem(m_table->item(row));
            return;
        }
    }
    m_table->clearSelection();
}

void HighlightsViewController::focusContent()
{
    // Focus is not moved in a hidden window. The library prefers its first card, then the empty
    // view's button when that shows, and otherwise the scroll area.
    if (!window() || !window()->isVisible())
        return;
    if (m_articleOnly) {
        m_table->setFocus(Qt::OtherFocusReason);
    } else if (!m_cards.empty()) {
        m_cards.front()->setFocus(Qt::OtherFocusReason);
    } else if (m_emptyState && m_emptyState->isVisible() && m_emptyState->actionButton()->isVisible()) {
        m_emptyState->actionButton()->setFocus(Qt::OtherFocusReason);
    } else {
        m_scroll->setFocus(Qt::OtherFocusReason);
    }
}

void HighlightsViewController::showMessage(const QString& message)
{
    m_presenter->setNotice(message);
}

void HighlightsViewController::updateTitle()
{
    if (!m_title)
        return;
    // Nothing is counted before the first answer.
    if (m_pages.isLoading() && !m_pages.hasLoaded()) {
        m_title->setText(tr("Loading…"));
        return;
    }
    const size_t count = m_pages.items().size();
    m_title->setText(QString::number(count) + (count == 1 ? tr(" Highlight") : tr(" Highlights")));
}

void HighlightsViewController::reloadRows()
{
    if (!m_table)
        return;
    m_table->clear();
    // The row callbacks hold a guarded pointer, so one that runs after the controller is destroyed
    // does nothing.
    QPointer<HighlightsViewController> self(this);
    int number = 0;
    for (const Highlight& highlight : m_pages.items()) {
        ++number;
        const qint64 id = highlight.id;
        auto* row = new ArticleHighlightRow;
        row->onHover = [self, id](bool entered) {
            if (self && self->onHover)
                self->onHover(entered ? std::optional<qint64>(id) : std::nullopt);
        };
        // The first handler carries just the id and looks the record up when it runs. The second
        // carries a copy of the record as it was when the row was made.
        row->setCell(new ArticleHighlightCell(highlight, number,
            [self, id] {
                if (self)
                    self->revealHighlight(id);
            },
            [self, highlight] {
                if (self)
                    self->showDetails(highlight);
            }));
        m_table->appendRow(id, row);
    }
}

void HighlightsViewController::revealHighlight(qint64 id)
{
    const std::vector<Highlight>& highlights = m_pages.items();
    const auto found = std::find_if(highlights.begin(), highlights.end(),
        [id](const Highlight& highlight) { return highlight.id == id; });
    // The list may have been reloaded since the row was made.
    if (found == highlights.end())
        return;
    // A copy, so the record stays valid should the steps below lead to a change of the list that
    // the iterator points into.
    const Highlight highlight = *found;
    m_presenter->setNotice(QString());
    selectHighlight(highlight.id);
    if (onFocus)
        onFocus(highlight);
}

void HighlightsViewController::rebuildCards()
{
    if (m_articleOnly)
        return;
    HighlightsCollectionDocument* document = m_scroll->document();
    const std::vector<Highlight>& highlights = m_pages.items();
    // A page only appends: the cards of whole runs it left as they were are kept, so loading a
    // page costs the cards it brought rather than the whole library. A card whose run the page
    // continues is made again.
    size_t kept = 0;
    // The number of records held by the kept cards. With cards of 2, 3 and 1 records and a seventh
    // record that continues the third run, the loop stops at kept 2 and covered 5, and the records
    // from the sixth on are grouped afresh.
    size_t covered = 0;
    while (kept < m_cards.size()) {
        const std::vector<Highlight>& run = m_cards[kept]->highlights();
        const size_t end = covered + run.size();
        // The length is tested first: comparing a run against a list that has become shorter would
        // read past its end.
        if (end > highlights.size() || !std::equal(run.begin(), run.end(), highlights.begin() + std::ptrdiff_t(covered)))
            break;
        if (end < highlights.size() && HighlightCollectionCard::continuesRun(run.front(), highlights[end]))
            break;
        covered = end;
        ++kept;
    }
    // A card may be going away inside its own click handler.
    for (size_t index = kept; index < m_cards.size(); ++index) {
        // Hidden at once, because deleteLater leaves the card alive until the event loop gets to
        // it.
        m_cards[index]->hide();
        m_cards[index]->deleteLater();
    }
    m_cards.resize(kept);
    std::vector<std::vector<Highlight>> groups
        = HighlightCollectionCard::groups(std::span<const Highlight>(highlights).subspan(covered));
    QPointer<HighlightsViewController> self(this);
    for (std::vector<Highlight>& group : groups) {
        auto* card = new HighlightCollectionCard(std::move(group), false, document);
        card->onOpen = [self](const Highlight& highlight) {
            if (self)
                self->openHighlight(highlight);
        };
        card->onDetails = [self](const Highlight& highlight) {
            if (self)
                self->showDetails(highlight);
        };
        // A changed image can alter the card's height, which moves the cards below it.
        card->onImageChanged = [self] {
            if (self)
                self->arrangeCollection();
        };
        card->show();
        m_cards.push_back(card);
    }
    // The document's list is replaced in the same turn that dropped the old cards, before their
    // deferred deletion runs.
    document->setCards({ m_cards.begin(), m_cards.end() });
    arrangeCollection();
}

void HighlightsViewController::arrangeCollection()
{
    arrangeCards(false);
}

void HighlightsViewController::arrangeCards(bool farCards)
{
    if (m_articleOnly)
        return;
    const QSize viewport = m_scroll->viewport()->size();
    // Without a width there is nothing to lay out for yet; the viewportResized handler starts a
    // pass once there is one.
    if (viewport.width() <= 0)
        return;
    // Cards that outgrow the screen bring in the scroll bar: they are laid out for the width it
    // leaves, rather than once without it and again when it shows. Should they fit after all,
    // they take the whole width.
    qreal expected = 0;
    // Cards laid out at their present width count with their real height, the others with the
    // estimate. Two at 400 and 500 plus three not yet laid out give 900 + 960 = 1860.
    for (const HighlightCollectionCard* card : m_cards)
        expected += card->isArranged(card->width()) ? card->height() : estimatedCardHeight;
    const int width = m_scroll->viewportWidthFor(expected);
    if (layOutCards(farCards, width) <= viewport.height() && width < viewport.width())
        layOutCards(farCards, viewport.width());
}

qreal HighlightsViewController::layOutCards(bool farCards, qreal width)
{
    QElapsedTimer clock;
    clock.start();
    const qreal viewportHeight = m_scroll->viewport()->height();
    m_collectionWidth = width;
    m_collectionViewportHeight = viewportHeight;
    HighlightsCollectionDocument* document = m_scroll->document();

    m_skeleton->setGeometry(m_scroll->geometry());
    const bool empty = m_presenter->showsEmptyState();
    qreal y = 0;
    // Until the collection is first empty no empty view is made. Once it exists, each pass must
    // also be able to hide it.
    if (empty || m_emptyState) {
        CollectionEmptyView* view = emptyState();
        view->setVisible(empty);
        if (empty) {
            view->configure(libraryFeedSlug().has_value());
            const qreal height = std::max(view->arrange(width), viewportHeight);
            view->setGeometry(0, 0, int(width), int(std::ceil(height)));
            y = view->height();
        }
    }
    // The cards' own margin, widened to centre a column of at most 1152 points.
    const qreal inset = ArticleCardLayout(width, false, 1).margin;
    const qreal content = std::max<qreal>(width - 2 * inset, 1);
    // Cards within a screen of what shows are laid out at once, and a few far ones on each
    // later turn of the event loop; the others stand at the mean height of those laid out
    // until their turn comes or scrolling brings them near. A page far below the screen then
    // costs its cards, not their text, and no turn lays out a whole page.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // With a viewport 800 high scrolled to 2000, the near band runs from 1200 to 3600.
    const int top = bar->value();
    const qreal nearTop = top - viewportHeight;
    const qreal nearBottom = top + 2 * viewportHeight;
    // What the screen shows stays in place when cards above it change height.
    HighlightCollectionCard* anchor = nullptr;
    // Taken before the loop below moves the cards. With the bar at 1000 and the card there
    // starting at 900 the offset is 100; if that card ends up at 1040, the bar goes to 1140.
    int anchorOffset = 0;
    if (top > 0) {
        for (HighlightCollectionCard* card : m_cards) {
            if (card->geometry().bottom() >= top) {
                anchor = card;
                anchorOffset = top - card->y();
                break;
            }
        }
    }
    qreal arrangedHeights = 0;
    int arrangedCount = 0;
    bool spare = farCards;
    bool waiting = false;
    std::vector<QRectF> rules;
    rules.reserve(m_cards.size());
    QWidget* previous = nullptr;
    for (HighlightCollectionCard* card : m_cards) {
        // The mean covers the cards laid out so far in this pass: after heights of 300 and 360, a
        // waiting card stands at 330.
        const qreal estimate = arrangedCount > 0 ? std::round(arrangedHeights / arrangedCount) : estimatedCardHeight;
        qreal height = estimate;
        const bool near = y < nearBottom && y + estimate > nearTop;
        // A distant card already laid out for this width does not count as far, so it keeps its
        // real height and contributes to the mean.
        const bool far = !near && !card->isArranged(width);
        if (!far || spare) {
            height = card->arrange(width);
            arrangedHeights += height;
            ++arrangedCount;
            // Near cards are laid out whatever they cost. The time is checked after a far card,
            // not before it, so a later turn with far cards left finishes at least one even when
            // the near ones used up the budget.
            if (far)
                spare = clock.nsecsElapsed() < farCardsBudgetNs;
        } else {
            waiting = true;
        }
        card->setGeometry(0, int(y), int(std::ceil(width)), int(height));
        // Tab order is set by hand to match the display order and end at the Load More button,
        // which was created before the cards.
        if (previous)
            setTabOrder(previous, card);
        previous = card;
        y += height;
        // y has already moved past the card, so the rule covers its last pixel row: a card from 0
        // to 400 gets its rule at 399.
        rules.emplace_back(inset, y - 1, content, 1);
    }
    if (previous && !m_more->isHidden())
        setTabOrder(previous, m_more);
    // isHidden reports an explicit hide, whereas isVisible would also be false while a parent is
    // not shown yet. The 48 added below is the button's 32 plus a gap of 16.
    if (!m_more->isHidden()) {
        m_more->setGeometry(int(inset), int(y), 110, 32);
        y += 48;
    }
    document->setRules(std::move(rules));
    m_arranging = true;
    document->resize(int(width), int(std::ceil(std::max(viewportHeight, y))));
    // Follows the resize, because a scroll bar clamps its value to its range and the range depends
    // on the document's height.
    if (anchor)
        bar->setValue(anchor->y() + anchorOffset);
    m_arranging = false;
    m_scroll->updateVisibleCards();
    // The flag keeps a single timer pending however many passes run in between. It is cleared
    // before the next pass, so that pass can schedule another while cards still wait.
    if (waiting && !m_arrangeScheduled) {
        m_arrangeScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_arrangeScheduled = false;
            arrangeCards(true);
        });
    }
    // The height of the content itself, not the document's, which is stretched to the viewport.
    // arrangeCards needs the former to tell whether the cards fit without a scroll bar.
    return y;
}

void HighlightsViewController::showDetails(const Highlight& highlight)
{
    // An owner that sets onEdit takes over the details entirely; the sheet is the fallback.
    if (onEdit) {
        onEdit(highlight);
        return;
    }
    HighlightNoteSheet::present(this, highlight);
}

// Takes the record by value, since the coroutine can outlast the card and the list that the
// caller's reference points into.
QCoro::Task<void> HighlightsViewController::openHighlight(Highlight highlight)
{
    QPointer<HighlightsViewController> self(this);
    const std::optional<QString> failure = co_await HighlightOpening::open(m_state, std::move(highlight));
    // The view may have been destroyed during the wait, so the guarded pointer is tested before
    // any member is used. No value means the opening did not fail.
    if (!self || !failure)
        co_return;
    self->m_presenter->setNotice(*failure);
}
