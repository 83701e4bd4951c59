/*
 * Places toolbar items by hand, without a QLayout, from one ordered list of entries. An entry
 * holds an item, a splitter whose first divider ends a section, or neither, which makes it a
 * flexible space. Added items, resizes, layout requests and divider moves all lead to relayout(),
 * which reads preferred widths and divider positions afresh and keeps no geometry between runs.
 */
#include "UI/MainWindow/ToolbarStrip.h"

#include <QEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <algorithm>

ToolbarStrip::ToolbarStrip(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ToolbarStrip::addItem(const QString& identifier, QWidget* item)
{
    item->setParent(this);
    item->setObjectName(identifier);
    m_entries.push_back({identifier, item, nullptr});
    relayout();
}

// The space takes effect at the next layout, such as the one a following addItem() runs.
void ToolbarStrip::addFlexibleSpace()
{
    m_entries.push_back({flexibleSpaceName, nullptr, nullptr});
}

void ToolbarStrip::addTrackingSeparator(const QString& identifier, QSplitter* splitter)
{
    m_entries.push_back({identifier, nullptr, splitter});
    connect(splitter, &QSplitter::splitterMoved, this, &ToolbarStrip::relayout);
    // The divider moves on screen when it moves in its splitter, which the splitter does after
    // its own resize, and when the splitter or one of its hosts moves in the window.
    if (splitter->count() >= 2)
        splitter->handle(1)->installEventFilter(this);
    // A move of a parent reaches the splitter as no event of its own, so each host up to the
    // window, which is left out, is watched too.
    for (QWidget* host = splitter; host && !host->isWindow(); host = host->parentWidget())
        host->installEventFilter(this);
    relayout();
}

QWidget* ToolbarStrip::item(const QString& identifier) const
{
    for (const Entry& entry : m_entries) {
        // Separators and flexible spaces hold no widget, so asking for their identifier gives
        // null. With duplicate identifiers the first item added is returned.
        if (entry.widget && entry.identifier == identifier)
            return entry.widget;
    }
    return nullptr;
}

QSize ToolbarStrip::sizeHint() const
{
    int width = 2 * sideMargin;
    int height = rowHeight;
    for (const Entry& entry : m_entries) {
        if (!entry.widget)
            continue;
        width += entry.widget->sizeHint().width() + itemSpacing;
        height = std::max(height, entry.widget->sizeHint().height());
    }
    return {width, height + 2 * itemSpacing};
}

QSize ToolbarStrip::minimumSizeHint() const
{
    return sizeHint();
}

bool ToolbarStrip::event(QEvent* event)
{
    // An item asks for another size, such as a title that changed.
    if (event->type() == QEvent::LayoutRequest) {
        // The parent's layout has to learn of the new size hint, and the items are placed again at
        // once because the strip's own size may stay the same.
        updateGeometry();
        relayout();
    }
    return QWidget::event(event);
}

void ToolbarStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Only observes: the event goes on to the watched widget.
bool ToolbarStrip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
        relayout();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Gives -1 when there is no divider to follow: the splitter is gone, hidden, in another window or
// has fewer than two panes. The position goes through global coordinates because strip and
// splitter need not share a parent.
int ToolbarStrip::trackedEdge(const Entry& separator) const
{
    QSplitter* splitter = separator.splitter;
    if (!splitter || splitter->count() < 2 || !splitter->isVisible() || splitter->window() != window())
        return -1;
    QSplitterHandle* handle = splitter->handle(1);
    return mapFromGlobal(handle->mapToGlobal(QPoint(handle->width() / 2, 0))).x();
}

int ToolbarStrip::usedWidth(size_t first, size_t end) const
{
    int used = 0;
    for (size_t index = first; index < end; ++index) {
        if (m_entries[index].widget)
            used += m_entries[index].widget->sizeHint().width() + itemSpacing;
    }
    return used;
}

void ToolbarStrip::relayout()
{
    // Sections end at tracking separators; the last one at the right margin. A section ends
    // early enough that the ones after it still fit, so that no item is pushed off the strip
    // when a divider sits at the far edge (a collapsed pane).
    std::vector<size_t> ends;
    for (size_t index = 0; index < m_entries.size(); ++index) {
        if (m_entries[index].splitter)
            ends.push_back(index);
    }
    // The closing section has no separator; the index past the last entry stands for its end.
    ends.push_back(m_entries.size());
    std::vector<int> after(ends.size(), 0);
    // Filled from the right, so that each section knows the room all later ones need. If the last
    // section holds one 94 px item, it uses 100 and the section before it must leave 106; in a 400
    // px strip that one ends at 286 at most, and the last runs from 292 to 392, right at the
    // margin.
    for (size_t section = ends.size() - 1; section > 0; --section)
        after[section - 1] = after[section] + usedWidth(ends[section - 1] + 1, ends[section]) + itemSpacing;

    int start = sideMargin;
    size_t first = 0;
    for (size_t section = 0; section < ends.size(); ++section) {
        const size_t index = ends[section];
        const int used = usedWidth(first, index);
        int flexible = 0;
        for (size_t inner = first; inner < index; ++inner)
            flexible += m_entries[inner].isFlexible() ? 1 : 0;
        int end = width() - sideMargin;
        if (index < m_entries.size()) {
            const int edge = trackedEdge(m_entries[index]);
            // Without a divider to follow, the section shrinks to its items and its flexible
            // spaces get nothing.
            end = edge < 0 ? start + used : std::min(edge, width() - sideMargin - after[section]);
        }
        // Items win over the divider: a section whose divider lies too far left runs past it
        // rather than overlap the next one.
        end = std::max(end, start + used);
        const int extra = end - start - used;
        int x = start;
        for (size_t inner = first; inner < index; ++inner) {
            const Entry& entry = m_entries[inner];
            if (entry.isFlexible()) {
                // Whole pixels only: 100 px over three spaces gives 33 each, and the pixel left
                // over stays at the section's end.
                x += extra / flexible;
                continue;
            }
            if (!entry.widget)
                continue;
            const QSize size = entry.widget->sizeHint();
            entry.widget->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
            // setParent() hid the item when it was added. An item hidden elsewhere is shown again
            // by the next layout.
            entry.widget->show();
            x += size.width() + itemSpacing;
        }
        start = std::max(end, x) + itemSpacing;
        first = index + 1;
    }
}
