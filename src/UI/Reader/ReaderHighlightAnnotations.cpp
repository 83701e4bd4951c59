/*
 * Places numbered tabs and notes beside highlighted passages, for a native text view or for a web
 * page that reports its rectangles. New items or geometry arrive through update(), updateWeb() and
 * updateLayout(); selection and hover change through the pointer and the controls' callbacks.
 * These paths lead to positionControls(), which reapplies dimming and emphasis, hides the existing
 * controls and shows those that belong in view. Hover ends after a short delay, so that the
 * pointer can cross from a passage to its note.
 */
#include "UI/Reader/ReaderHighlightAnnotations.h"

#include "UI/Reader/HighlightAnnotationOverlayView.h"
#include "UI/Reader/HighlightAnnotationTextView.h"
#include "UI/Reader/HighlightMarginGeometry.h"
#include "UI/Reader/ReaderHighlightButton.h"
#include "UI/Reader/ReaderHighlightTab.h"
#include "UI/Reader/WebHighlightGeometry.h"

#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QRectF highlightBounds(const std::vector<QRectF>& rects)
{
    // A null result marks the start, so the first rectangle is taken as it is instead of being
    // united with the origin. The box also covers the gaps between a passage's lines.
    QRectF result;
    for (const QRectF& rect : rects)
        result = result.isNull() ? rect : result.united(rect);
    return result;
}

// Frames are whole pixels; the layout computes in fractions.
QRect wholePixelFrame(const QRectF& frame)
{
    return frame.toRect();
}

} // namespace

ReaderHighlightAnnotations::ReaderHighlightAnnotations(QWidget* host, HighlightAnnotationTextView* textView, QObject* parent)
    : QObject(parent)
    , m_textView(textView)
    , m_host(host)
    , m_releaseTimer(new QTimer(this))
{
    m_releaseTimer->setSingleShot(true);
    m_releaseTimer->setInterval(releaseDelayMs);
    // The delayed end of a hover: releaseHover() starts this timer and hover() stops it.
    connect(m_releaseTimer, &QTimer::timeout, this, [this] {
        m_hoveredID.reset();
        positionControls();
    });
}

ReaderHighlightAnnotations::ReaderHighlightAnnotations(HighlightAnnotationTextView* textView, QObject* parent)
    : ReaderHighlightAnnotations(textView->annotationHost(), textView, parent)
{
}

ReaderHighlightAnnotations::ReaderHighlightAnnotations(HighlightAnnotationOverlayView* overlay, IDCallback reveal,
    IDCallback readNote, SelectionCallback didSelect, QObject* parent)
    : ReaderHighlightAnnotations(overlay, nullptr, parent)
{
    // Used when there is no text view: the page behind the overlay is then reached through these
    // callbacks.
    m_reveal = std::move(reveal);
    m_readNote = std::move(readNote);
    m_didSelect = std::move(didSelect);
    QPointer<ReaderHighlightAnnotations> self(this);
    overlay->onPointerMoved = [self](std::optional<QPointF> point) {
        if (self)
            self->updatePointer(point);
    };
}

ReaderHighlightAnnotations::~ReaderHighlightAnnotations()
{
    clearControls();
}

void ReaderHighlightAnnotations::clearControls()
{
    // Hiding a control can set off its enter or leave callback; the flag makes controlEntered()
    // and controlLeft() ignore it.
    const QScopedValueRollback positioning(m_positioning, true);
    // Later: a control's own click may have led here.
    const auto discard = [](QWidget* control) {
        if (control) {
            control->hide();
            control->deleteLater();
        }
    };
    for (auto& [id, tab] : m_tabs)
        discard(tab);
    for (auto& [id, note] : m_notes)
        discard(note);
    m_tabs.clear();
    m_notes.clear();
}

void ReaderHighlightAnnotations::update(std::vector<ReaderHighlightAnnotation> items, std::optional<qint64> focusedID)
{
    m_releaseTimer->stop();
    m_hoveredID.reset();
    // Tabs and notes carry the number and text they were made with, so new items need new
    // controls.
    clearControls();
    m_items = std::move(items);
    // Without a focused id the earlier selection stays, provided its highlight is still among the
    // items; otherwise it is dropped below.
    if (focusedID)
        selectedID = focusedID;
    const bool known = selectedID && std::any_of(m_items.begin(), m_items.end(), [this](const auto& item) {
        return item.highlight.id == *selectedID;
    });
    if (!known)
        selectedID.reset();
    updateLayout();
}

void ReaderHighlightAnnotations::updateWeb(const std::vector<Highlight>& highlights, const WebHighlightGeometry& geometry)
{
    // Highlights the page did not report get no entry here, and positionControls() passes over
    // them.
    m_rects.clear();
    const auto reported = geometry.rectangles();
    for (const Highlight& highlight : highlights) {
        if (const auto found = reported.find(highlight.id); found != reported.end())
            m_rects[highlight.id] = found->second;
    }
    // A column edge that is NaN or infinite would spoil the margin arithmetic, so 0 stands in.
    m_webColumnLeft = std::isfinite(geometry.columnLeft) ? geometry.columnLeft : 0;
    m_webSelecting = geometry.selecting;
    // Comparing with both end iterators also catches a change in length. When the highlights are
    // the same and just their geometry moved, the controls, the selection and the hover are kept.
    const bool same = std::equal(highlights.begin(), highlights.end(), m_items.begin(), m_items.end(),
        [](const Highlight& highlight, const ReaderHighlightAnnotation& item) { return highlight == item.highlight; });
    if (same) {
        positionControls();
        return;
    }
    std::vector<ReaderHighlightAnnotation> items;
    items.reserve(highlights.size());
    // Numbers follow the order of the list from 1: the size is read before the item is added, so
    // the first gets 0 + 1.
    for (const Highlight& highlight : highlights)
        items.push_back({highlight, int(items.size()) + 1, {}});
    update(std::move(items), std::nullopt);
}

void ReaderHighlightAnnotations::updateLayout()
{
    // Native rectangles are computed afresh from the text ranges; on the web those last stored by
    // updateWeb() stay.
    if (m_textView) {
        m_rects.clear();
        for (const auto& item : m_items)
            m_rects[item.highlight.id] = m_textView->annotationTextRects(item.ranges);
    }
    positionControls();
}

qreal ReaderHighlightAnnotations::anchor() const
{
    return m_textView ? m_textView->textContainerOriginX() + HighlightMarginGeometry::columnInset : m_webColumnLeft;
}

QRectF ReaderHighlightAnnotations::visibleRect() const
{
    return m_textView ? m_textView->annotationVisibleRect() : QRectF(m_host->rect());
}

bool ReaderHighlightAnnotations::textHasSelection() const
{
    return m_textView && m_textView->hasNonEmptySelection();
}

const std::vector<QRectF>* ReaderHighlightAnnotations::rectsOf(qint64 id) const
{
    const auto found = m_rects.find(id);
    // An empty list counts as no rectangles, so callers may use front() on a non-null result.
    return found == m_rects.end() || found->second.empty() ? nullptr : &found->second;
}

void ReaderHighlightAnnotations::applyDimming()
{
    if (!m_textView)
        return;
    std::vector<TextRange> dimmed;
    // Without a selected highlight that has a place in the text, the list stays empty, and setting
    // it clears earlier dimming.
    const bool selectionShown = selectedID && rectsOf(*selectedID)
        && std::any_of(m_items.begin(), m_items.end(), [this](const auto& item) { return item.highlight.id == *selectedID; });
    if (selectionShown) {
        for (const auto& item : m_items) {
            // The selected passage and the hovered one keep their full colour. When nothing is
            // hovered, the empty optional equals no id.
            if (item.highlight.id == *selectedID || item.highlight.id == m_hoveredID)
                continue;
            dimmed.insert(dimmed.end(), item.ranges.begin(), item.ranges.end());
        }
    }
    if (m_textView->dimmedHighlightRanges() != dimmed)
        m_textView->setDimmedHighlightRanges(std::move(dimmed));
}

void ReaderHighlightAnnotations::applyEmphasis()
{
    const std::pair emphasis(selectedID, m_hoveredID);
    if (emphasis == m_lastEmphasis)
        return;
    // Stored before the callback runs, so a callback that leads back here with the same pair stops
    // at the comparison above.
    m_lastEmphasis = emphasis;
    if (onEmphasisChanged)
        onEmphasisChanged(selectedID, m_hoveredID);
}

std::vector<const ReaderHighlightAnnotation*> ReaderHighlightAnnotations::visibleItems() const
{
    std::vector<const ReaderHighlightAnnotation*> visible;
    // While text is being selected the margin shows no controls.
    if (selecting || m_webSelecting || textHasSelection())
        return visible;
    for (const auto& item : m_items) {
        const qint64 id = item.highlight.id;
        if (showAllAnnotations || id == m_hoveredID || id == selectedID)
            visible.push_back(&item);
    }
    const auto top = [this](const ReaderHighlightAnnotation* item) {
        const auto* rects = rectsOf(item->highlight.id);
        // Items without rectangles sort last, and the stable sort keeps list order for passages
        // with equal tops. The loop in positionControls() relies on this top-down order to stack
        // tabs and notes.
        return rects ? rects->front().top() : std::numeric_limits<qreal>::infinity();
    };
    std::stable_sort(visible.begin(), visible.end(), [&top](const auto* a, const auto* b) { return top(a) < top(b); });
    return visible;
}

void ReaderHighlightAnnotations::positionControls()
{
    if (!m_host)
        return;
    const QScopedValueRollback positioning(m_positioning, true);
    applyDimming();
    applyEmphasis();
    const auto visible = visibleItems();
    // Hidden first and shown again below if still wanted; the widgets are kept for reuse by
    // tabFor() and noteFor().
    for (auto& [id, tab] : m_tabs) {
        if (tab)
            tab->hide();
    }
    for (auto& [id, note] : m_notes) {
        if (note)
            note->hide();
    }

    const HighlightMarginGeometry margin(anchor());
    const QRectF seen = visibleRect();
    // Minus infinity lets the first note stand level with its passage.
    qreal lastNoteBottom = -std::numeric_limits<qreal>::infinity();
    QRectF lastTab;
    for (const ReaderHighlightAnnotation* item : visible) {
        const auto* rects = rectsOf(item->highlight.id);
        if (!rects)
            continue;
        const QRectF first = rects->front();
        ReaderHighlightTab* tab = tabFor(*item);
        // In the margin, left of the column, so a passage starting mid-line keeps the words
        // before it in sight; a line starting left of the column (a hanging indent) pushes it
        // further out, and so does the tab of an earlier passage on the same line.
        qreal tabRight = std::min(first.left(), margin.anchor());
        // With the anchor at 100 and tabs 20 wide, the first tab spans 80 to 100; a second passage
        // starting on that line gets the right edge 80 and spans 60 to 80.
        if (!lastTab.isNull() && lastTab.bottom() > first.top())
            tabRight = std::min(tabRight, lastTab.left());
        lastTab = QRectF(tabRight - tab->tabWidth(), first.top(), tab->tabWidth(), first.height());
        tab->setGeometry(wholePixelFrame(lastTab));
        // A tab scrolled out of sight still gets its place and counts for the tabs after it, but
        // is not shown.
        tab->setVisible(first.intersects(seen));
        if (item->highlight.note.isEmpty() || !margin.showsNotes())
            continue;
        ReaderHighlightButton* note = noteFor(*item);
        // The wrapped height depends on the width, so it is asked for before the frame is made.
        const qreal height = note->wrapNote(margin.noteWidth());
        // A note starts level with its passage unless the previous one reaches too far down: after
        // a note ending at 140, a passage at 120 gets its note at 140 plus the spacing.
        const QRectF frame(margin.noteLeft(), std::max(first.top(), lastNoteBottom + HighlightMarginGeometry::noteSpacing),
            margin.noteWidth(), height);
        note->setGeometry(wholePixelFrame(frame));
        // Advanced for notes out of sight too, so that scrolling does not change how the notes
        // stack.
        lastNoteBottom = frame.bottom();
        note->setVisible(frame.intersects(seen));
    }
}

ReaderHighlightTab* ReaderHighlightAnnotations::tabFor(const ReaderHighlightAnnotation& item)
{
    const qint64 id = item.highlight.id;
    // A tab made earlier is reused; an entry whose widget has been destroyed is replaced.
    if (auto found = m_tabs.find(id); found != m_tabs.end() && found->second)
        return found->second;
    // The closures hold the id and a guarded pointer, not the item, whose reference ends when
    // update() replaces the list.
    QPointer<ReaderHighlightAnnotations> self(this);
    ReaderHighlightTab::Actions actions;
    actions.reveal = [self, id] {
        if (self)
            self->selectAndReveal(id);
    };
    actions.details = [self, id] {
        if (self)
            self->readNote(id);
    };
    actions.enter = [self, id] {
        if (self)
            self->controlEntered(id);
    };
    actions.leave = [self] {
        if (self)
            self->controlLeft();
    };
    auto* tab = new ReaderHighlightTab(item.number, !item.highlight.note.isEmpty(), actions, m_host);
    m_tabs[id] = tab;
    return tab;
}

ReaderHighlightButton* ReaderHighlightAnnotations::noteFor(const ReaderHighlightAnnotation& item)
{
    const qint64 id = item.highlight.id;
    if (auto found = m_notes.find(id); found != m_notes.end() && found->second)
        return found->second;
    QPointer<ReaderHighlightAnnotations> self(this);
    auto* note = new ReaderHighlightButton(ReaderHighlightButton::Kind::marginNote, item.highlight.note, m_host);
    note->setToolTip(tr("Read note"));
    // The note's text goes in last, so a "%1" inside it is not taken for a placeholder.
    note->setAccessibleName(tr("Read note for highlight %1: %2").arg(item.number).arg(item.highlight.note));
    note->activate = [self, id] {
        if (self)
            self->readNote(id);
    };
    note->enter = [self, id] {
        if (self)
            self->controlEntered(id);
    };
    note->leave = [self] {
        if (self)
            self->controlLeft();
    };
    m_notes[id] = note;
    return note;
}

void ReaderHighlightAnnotations::select(std::optional<qint64> id)
{
    selectedID = id;
    didSelect(id);
    positionControls();
}

void ReaderHighlightAnnotations::selectAndReveal(qint64 id)
{
    selectedID = id;
    didSelect(id);
    // Dimming, tabs and notes are brought up to date before the view is asked to bring the passage
    // into sight.
    positionControls();
    revealHighlight(id);
}

void ReaderHighlightAnnotations::revealHighlight(qint64 id)
{
    if (m_textView)
        m_textView->revealHighlight(id);
    else if (m_reveal)
        m_reveal(id);
}

void ReaderHighlightAnnotations::readNote(qint64 id)
{
    if (m_textView)
        m_textView->readHighlightNote(id);
    else if (m_readNote)
        m_readNote(id);
}

void ReaderHighlightAnnotations::didSelect(std::optional<qint64> id)
{
    if (m_textView)
        m_textView->highlightSelected(id);
    else if (m_didSelect)
        m_didSelect(id);
}

void ReaderHighlightAnnotations::updatePointer(std::optional<QPointF> point)
{
    // A text selection ends the hover at once, without the release delay.
    if (selecting || m_webSelecting || textHasSelection()) {
        dismissHover();
        return;
    }
    if (!point) {
        releaseHover();
        return;
    }
    // Controls come first because they may lie over other areas, then the passages themselves,
    // then the band between a passage and its note. Reaching none of them starts the delayed
    // release.
    if (auto id = controlID(*point))
        hover(*id);
    else if (auto id = highlightID(*point))
        hover(*id);
    else if (auto id = bandID(*point))
        hover(*id);
    else
        releaseHover();
}

std::optional<qint64> ReaderHighlightAnnotations::bandID(QPointF point) const
{
    const HighlightMarginGeometry margin(anchor());
    // Without room for notes in the margin there is no band to cross.
    if (!margin.showsNotes())
        return std::nullopt;
    for (const auto& item : m_items) {
        const qint64 id = item.highlight.id;
        const auto* rects = rectsOf(id);
        if (item.highlight.note.isEmpty() || !rects)
            continue;
        const ReaderHighlightButton* note = this->note(id);
        // Uses the note's real place while it is shown, which stacking may have pushed down;
        // otherwise the place it would take on its own.
        const QRectF noteFrame = note && !note->isHidden() ? QRectF(note->geometry()) : margin.unstackedNote(rects->front());
        if (HighlightMarginGeometry::bandContains(noteFrame, highlightBounds(*rects), point))
            return id;
    }
    return std::nullopt;
}

std::optional<qint64> ReaderHighlightAnnotations::highlightID(QPointF point) const
{
    for (const auto& item : m_items) {
        // Tests the bounding box, so gaps between the lines of a passage count as part of it.
        // Where boxes overlap, the earlier item wins.
        if (const auto* rects = rectsOf(item.highlight.id); rects && highlightBounds(*rects).contains(point))
            return item.highlight.id;
    }
    return std::nullopt;
}

std::optional<qint64> ReaderHighlightAnnotations::controlID(QPointF point) const
{
    for (const auto& [id, tab] : m_tabs) {
        // isHidden() reflects the control's own state, so the test does not depend on whether the
        // host is on screen.
        if (tab && !tab->isHidden() && QRectF(tab->geometry()).contains(point))
            return id;
    }
    for (const auto& [id, note] : m_notes) {
        if (note && !note->isHidden() && QRectF(note->geometry()).contains(point))
            return id;
    }
    return std::nullopt;
}

ReaderHighlightTab* ReaderHighlightAnnotations::tab(qint64 id) const
{
    const auto found = m_tabs.find(id);
    // Null both when no tab was made for the id and when its widget has been destroyed.
    return found == m_tabs.end() ? nullptr : found->second.data();
}

ReaderHighlightButton* ReaderHighlightAnnotations::note(qint64 id) const
{
    const auto found = m_notes.find(id);
    return found == m_notes.end() ? nullptr : found->second.data();
}

bool ReaderHighlightAnnotations::isReleasePending() const
{
    return m_releaseTimer->isActive();
}

void ReaderHighlightAnnotations::hover(qint64 id)
{
    // Stopped even when the id is unchanged: a pointer that comes back in time keeps its hover.
    m_releaseTimer->stop();
    if (m_hoveredID == id)
        return;
    m_hoveredID = id;
    positionControls();
}

// Hiding a focused control hands the focus to the next one; that is no person's doing.
void ReaderHighlightAnnotations::controlEntered(qint64 id)
{
    if (!m_positioning)
        hover(id);
}

void ReaderHighlightAnnotations::controlLeft()
{
    if (!m_positioning)
        releaseHover();
}

void ReaderHighlightAnnotations::releaseHover()
{
    // A running timer is not restarted, so further pointer moves outside do not put off the end of
    // the hover.
    if (m_releaseTimer->isActive() || !m_hoveredID)
        return;
    m_releaseTimer->start();
}

void ReaderHighlightAnnotations::hoverHighlight(std::optional<qint64> id)
{
    if (id)
        hover(*id);
    else
        releaseHover();
}

void ReaderHighlightAnnotations::dismissHover()
{
    // The timer is stopped too, since there is no hover left for it to end.
    m_releaseTimer->stop();
    m_hoveredID.reset();
    positionControls();
}
