/*
 * Paints a list's rows through shared cells: the host configures a cell for the row, and the cell
 * is then drawn at the row's place. A cell holds the state of the row it was last configured for,
 * so it must be asked for again before each use. Layouts are cached apart from the cells, which
 * spares rows with equal keys the measuring.
 */
#include "UI/Sidebar/SidebarCellDelegate.h"

#include "UI/Foundation/PlainText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

SidebarCellDelegate::SidebarCellDelegate(QAbstractItemView& view, CellFor cellFor, ImageLoader* images)
    : QStyledItemDelegate(&view)
    , m_view(&view)
    , m_cellFor(std::move(cellFor))
    , m_images(images)
{
    // A view does not own its delegate; the parent given above deletes it.
    view.setItemDelegate(this);
}

SidebarCellDelegate::~SidebarCellDelegate() = default;

SidebarCellView& SidebarCellDelegate::dequeue(const QString& identifier)
{
    if (const auto kept = m_cells.find(identifier); kept != m_cells.end())
        return *kept->second;
    auto cell = std::make_unique<SidebarCellView>(m_images);
    cell->setObjectName(identifier);
    // The icon may belong to other rows than the one the cell holds now, so the whole viewport is
    // repainted and each visible row asks for its cell again.
    connect(cell.get(), &SidebarCellView::faviconLoaded, this, [this] {
        if (m_view)
            m_view->viewport()->update();
    });
    return *m_cells.emplace(identifier, std::move(cell)).first->second;
}

SidebarCellView* SidebarCellDelegate::cell(const QModelIndex& index)
{
    return m_cellFor(*this, index);
}

void SidebarCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Configuring changes the cell, while Qt declares paint() const.
    SidebarCellView* view = const_cast<SidebarCellDelegate*>(this)->cell(index);
    if (!view)
        return;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);

    const bool emphasized = option.state.testFlag(QStyle::State_Selected) && option.state.testFlag(QStyle::State_Active);
    // The row's content keeps clear of the list's edges, as in a source list.
    const QRect content = option.rect.adjusted(horizontalInset, 0, -horizontalInset, 0);
    const QString key = view->layoutKey(content.size());
    SidebarCellView::Layout* layout = m_layouts.object(key);
    if (!layout) {
        // The cache owns the layout. Its cost of 1 is within the limit, so insert() keeps it and
        // the pointer stays valid for this paint.
        layout = new SidebarCellView::Layout(view->layout(content.size()));
        m_layouts.insert(key, layout);
    }
    view->paint(*painter, content.topLeft(), *layout,
        view->colors(option.palette,
            emphasized ? SidebarCellView::BackgroundStyle::emphasized : SidebarCellView::BackgroundStyle::normal));
}

QSize SidebarCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), m_rowHeight);
}

bool SidebarCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const SidebarCellView* row = cell(index);
    const QString text = row ? row->toolTip() : QString();
    // Takes away the tip of the row the mouse came from.
    if (text.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // With the row's rectangle given, the tip closes once the mouse leaves the row.
    QToolTip::showText(event->globalPos(), PlainText::toolTip(text), view, option.rect);
    return true;
}
