/*
 * Turns pointer and keyboard state into row backgrounds. The mouse handlers keep a hovered and a
 * pressed row, -1 for none; backgroundStep combines them with the keyboard mode and the selection,
 * and paintRowBackground draws the outcome when the delegate paints a row. A change of state only
 * repaints the viewport and never alters the layout.
 */
#include "UI/Search/SearchTable.h"

#include "Support/Theme.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SearchTable::SearchTable(QWidget* parent)
    : QListView(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves arrive only while a button is held, and the hover would not follow a
    // free pointer.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Rows differ in height; uniform sizes would let the view apply one row's size to all.
    setUniformItemSizes(false);
    setSpacing(0);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover, false);
}

void SearchTable::setKeyboardNavigation(bool on)
{
    if (on == m_keyboardNavigation)
        return;
    m_keyboardNavigation = on;
    viewport()->update();
}

void SearchTable::updateHoverFromPointer()
{
    // Stays -1 when the window is inactive or the pointer is outside; indexAt also gives row -1
    // where no row lies.
    int candidate = -1;
    if (window() && window()->isActiveWindow()) {
        const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
        if (viewport()->rect().contains(point))
            candidate = indexAt(point).row();
    }
    setHoveredRow(candidate);
}

void SearchTable::setHoveredRow(int row)
{
    // Moves within one row end here and cost no repaint.
    if (row == m_hoveredRow)
        return;
    m_hoveredRow = row;
    viewport()->update();
    // Row -1 gives an invalid index and so the plain arrow.
    const QModelIndex index = model() ? model()->index(row, 0) : QModelIndex();
    viewport()->setCursor(index.isValid() && (index.flags() & Qt::ItemIsSelectable) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

int SearchTable::backgroundStep(int row, bool interactive) const
{
    if (!interactive)
        return 0;
    // In keyboard mode with row 2 selected and the pointer on row 5, row 2 gets 3 and row 5 gets
    // 0. A pressed row is tested first, so it gets 4 even when it is also highlighted.
    const bool pressed = m_pressedRow == row;
    const bool highlighted = m_keyboardNavigation ? selectionModel() && selectionModel()->isRowSelected(row, QModelIndex())
                                                  : m_hoveredRow == row;
    if (pressed)
        return 4;
    return highlighted ? 3 : 0;
}

void SearchTable::paintRowBackground(QPainter& painter, const QRect& rect, int row, bool interactive) const
{
    const int step = backgroundStep(row, interactive);
    if (step == 0)
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), 6, 6);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Theme::gray(step).resolve(palette()));
    painter.restore();
}

void SearchTable::mouseMoveEvent(QMouseEvent* event)
{
    // Keyboard mode ends only when the pointer itself moves, which the sheet tells: the toolkit
    // also sends a move where the pointer stands when the rows under it change.
    updateHoverFromPointer();
    QListView::mouseMoveEvent(event);
}

void SearchTable::mousePressEvent(QMouseEvent* event)
{
    setKeyboardNavigation(false);
    m_pressedRow = indexAt(event->position().toPoint()).row();
    // Paints at once, so the pressed shade shows before the base class changes the selection and
    // sends its signals.
    viewport()->repaint();
    QListView::mousePressEvent(event);
}

void SearchTable::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class sends clicked from here, so its receivers still find the row in pressedRow();
    // clearing it first would hide it from them.
    QListView::mouseReleaseEvent(event);
    m_pressedRow = -1;
    viewport()->update();
}

void SearchTable::leaveEvent(QEvent* event)
{
    QListView::leaveEvent(event);
    m_hoveredRow = -1;
    viewport()->update();
}

void SearchTable::enterEvent(QEnterEvent* event)
{
    QListView::enterEvent(event);
    updateHoverFromPointer();
}

bool SearchTable::viewportEvent(QEvent* event)
{
    // The viewport is a child widget with a leave event of its own: the pointer can move onto the
    // scroll bar without leaving the list.
    if (event->type() == QEvent::Leave) {
        m_hoveredRow = -1;
        viewport()->update();
    }
    return QListView::viewportEvent(event);
}
