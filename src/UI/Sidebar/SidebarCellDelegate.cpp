#include "UI/Sidebar/SidebarCellDelegate.h"

#include "UI/Sidebar/SidebarCellView.h"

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
    view.setItemDelegate(this);
}

SidebarCellView& SidebarCellDelegate::dequeue(const QString& identifier)
{
    if (SidebarCellView* kept = m_cells.value(identifier))
        return *kept;
    // Never on screen itself: shown off screen so that it and its parts draw when rendered.
    auto* cell = new SidebarCellView(m_images, m_view ? m_view->viewport() : nullptr);
    cell->setObjectName(identifier);
    cell->setAttribute(Qt::WA_DontShowOnScreen);
    cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    cell->show();
    connect(cell, &SidebarCellView::faviconLoaded, this, [this] {
        if (m_view)
            m_view->viewport()->update();
    });
    m_cells.insert(identifier, cell);
    return *cell;
}

SidebarCellView* SidebarCellDelegate::cell(const QModelIndex& index)
{
    return m_cellFor(*this, index);
}

void SidebarCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    SidebarCellView* view = const_cast<SidebarCellDelegate*>(this)->cell(index);
    if (!view)
        return;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);

    const bool emphasized = option.state.testFlag(QStyle::State_Selected) && option.state.testFlag(QStyle::State_Active);
    view->setBackgroundStyle(emphasized ? SidebarCellView::BackgroundStyle::emphasized
                                        : SidebarCellView::BackgroundStyle::normal);
    view->resize(option.rect.size());
    view->render(painter, option.rect.topLeft(), QRegion(), QWidget::DrawChildren);
}

QSize SidebarCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), rowHeight);
}

bool SidebarCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const SidebarCellView* row = cell(index);
    const QString text = row ? row->toolTip() : QString();
    if (text.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // Rich text around escaped text: a tooltip would otherwise read markup from the service.
    QToolTip::showText(event->globalPos(), QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>"),
        view, option.rect);
    return true;
}
