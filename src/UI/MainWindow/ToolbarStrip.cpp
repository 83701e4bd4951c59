#include "UI/MainWindow/ToolbarStrip.h"

#include <QEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <algorithm>

const QString ToolbarStrip::flexibleSpaceName = QStringLiteral("flexibleSpace");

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

void ToolbarStrip::addFlexibleSpace()
{
    m_entries.push_back({flexibleSpaceName, nullptr, nullptr});
}

void ToolbarStrip::addTrackingSeparator(const QString& identifier, QSplitter* splitter)
{
    m_entries.push_back({identifier, nullptr, splitter});
    connect(splitter, &QSplitter::splitterMoved, this, &ToolbarStrip::relayout);
    splitter->installEventFilter(this);
    relayout();
}

QWidget* ToolbarStrip::item(const QString& identifier) const
{
    for (const Entry& entry : m_entries) {
        if (entry.widget && entry.identifier == identifier)
            return entry.widget;
    }
    return nullptr;
}

QSize ToolbarStrip::sizeHint() const
{
    int width = 2 * sideMargin;
    int height = 0;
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

void ToolbarStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool ToolbarStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::eventFilter(watched, event);
}

int ToolbarStrip::trackedEdge(const Entry& separator) const
{
    QSplitter* splitter = separator.splitter;
    if (!splitter || splitter->count() < 2 || !splitter->isVisible() || splitter->window() != window())
        return -1;
    QSplitterHandle* handle = splitter->handle(1);
    return mapFromGlobal(handle->mapToGlobal(QPoint(handle->width() / 2, 0))).x();
}

void ToolbarStrip::relayout()
{
    // Sections end at tracking separators; the last one at the right margin.
    int start = sideMargin;
    size_t first = 0;
    for (size_t index = 0; index <= m_entries.size(); ++index) {
        const bool ends = index == m_entries.size() || m_entries[index].splitter;
        if (!ends)
            continue;
        int used = 0;
        int flexible = 0;
        for (size_t inner = first; inner < index; ++inner) {
            if (m_entries[inner].widget)
                used += m_entries[inner].widget->sizeHint().width() + itemSpacing;
            else if (m_entries[inner].isFlexible())
                ++flexible;
        }
        int end = width() - sideMargin;
        if (index < m_entries.size()) {
            const int edge = trackedEdge(m_entries[index]);
            end = edge < 0 ? start + used : edge;
        }
        end = std::max(end, start + used);
        const int extra = end - start - used;
        int x = start;
        for (size_t inner = first; inner < index; ++inner) {
            const Entry& entry = m_entries[inner];
            if (entry.isFlexible()) {
                x += extra / flexible;
                continue;
            }
            if (!entry.widget)
                continue;
            const QSize size = entry.widget->sizeHint();
            entry.widget->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
            entry.widget->show();
            x += size.width() + itemSpacing;
        }
        start = std::max(end, x) + itemSpacing;
        first = index + 1;
    }
}
