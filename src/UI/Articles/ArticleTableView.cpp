#include "UI/Articles/ArticleTableView.h"

#include "Support/ArticleCardLayout.h"
#include "UI/Foundation/AppBackground.h"
#include "UI/Foundation/SteadyScrollBar.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

ArticleTableView::ArticleTableView(QWidget* parent)
    : QListView(parent)
{
    // A page added to a long list moves nothing on the bar, which need not be drawn again.
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    applyAppBackground(*this);
}

double ArticleTableView::pressedInset(double width)
{
    return std::max(ArticleCardLayout(width, false, 1).margin - 20, 8.0);
}

int ArticleTableView::selectedRow() const
{
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    return selected.isEmpty() ? -1 : selected.first().row();
}

int ArticleTableView::keyboardRow() const
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() < m_rows.count())
        return current.row();
    return m_rows.count() > 0 ? std::max(m_rows.rowAt(verticalOffset()), 0) : -1;
}

bool ArticleTableView::isSeparatorPressed(int row) const
{
    const int pressed = selectedRow();
    return m_pressing && pressed >= 0 && (row == pressed || row + 1 == pressed);
}

void ArticleTableView::setPressing(bool pressing)
{
    m_pressing = pressing;
    viewport()->update();
}

void ArticleTableView::mousePressEvent(QMouseEvent* event)
{
    // Only the left button picks a row. The right one opens the row's menu and leaves the
    // selection, and with it the open article, as they are.
    m_keyboardFocus = false;
    if (event->button() != Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    setPressing(true);
    QListView::mousePressEvent(event);
}

void ArticleTableView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The click that opens the article is sent from here, while the press still counts.
    QListView::mouseReleaseEvent(event);
    setPressing(false);
}

void ArticleTableView::mouseMoveEvent(QMouseEvent* event)
{
    QListView::mouseMoveEvent(event);
    const double inset = pressedInset(viewport()->width());
    const bool overRow = indexAt(event->position().toPoint()).isValid() && event->position().x() >= inset
        && event->position().x() <= viewport()->width() - inset;
    viewport()->setCursor(overRow ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ArticleTableView::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    // Reached by Tab or sent here by a command: the ring shows where the keys start.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason
        || reason == Qt::OtherFocusReason)
        m_keyboardFocus = true;
    else if (reason == Qt::MouseFocusReason)
        m_keyboardFocus = false;
    viewport()->update();
}

void ArticleTableView::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = false;
    viewport()->update();
}

void ArticleTableView::keyPressEvent(QKeyEvent* event)
{
    if (!m_keyboardFocus) {
        m_keyboardFocus = true;
        viewport()->update();
    }
    const QString key = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && (key == u"j" || key == u"k")) {
        Q_EMIT stepRequested(key == u"j" ? 1 : -1);
        return;
    }
    QListView::keyPressEvent(event);
}

void ArticleTableView::keyboardSearch(const QString&)
{
    // Typing letters does not jump between headlines: the letters are commands here.
}

void ArticleTableView::resizeEvent(QResizeEvent* event)
{
    // A list scrolled to its end stays there when it gets lower, as when a line appears under
    // it: its last row is not left below the bottom edge.
    const QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() > 0 && bar->value() == bar->maximum()
        && event->size().height() < event->oldSize().height();
    // Past the list view's own handling, which would lay every row out again.
    QAbstractItemView::resizeEvent(event);
    // Rows are as tall as their text wraps at the new width: a width change, also one from the
    // scroll bar coming or going, measures them again.
    if (event->size().width() != event->oldSize().width())
        m_rows.forgetMeasures();
    measureNearViewport();
    if (atEnd)
        verticalScrollBar()->setValue(bar->maximum());
}

QModelIndex ArticleTableView::indexOfRow(int row) const
{
    return model() ? model()->index(row, modelColumn(), rootIndex()) : QModelIndex();
}

QRect ArticleTableView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= m_rows.count())
        return {};
    return QRect(0, m_rows.top(index.row()) - verticalOffset(), viewport()->width(), m_rows.height(index.row()));
}

QModelIndex ArticleTableView::indexAt(const QPoint& point) const
{
    if (point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int row = m_rows.rowAt(point.y() + verticalOffset());
    return row >= 0 ? indexOfRow(row) : QModelIndex();
}

int ArticleTableView::horizontalOffset() const
{
    return 0;
}

int ArticleTableView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

int ArticleTableView::scrollValueShowing(int row, ScrollHint hint) const
{
    const int page = viewport()->height();
    const int top = m_rows.top(row);
    const int bottom = m_rows.bottom(row);
    switch (hint) {
    case PositionAtTop:
        return top;
    case PositionAtBottom:
        return bottom - page;
    case PositionAtCenter:
        return (top + bottom - page) / 2;
    case EnsureVisible:
        break;
    }
    const int value = verticalOffset();
    if (top < value)
        return top;
    if (bottom > value + page)
        return std::min(top, bottom - page);
    return value;
}

void ArticleTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= m_rows.count())
        return;
    // Going there measures the rows around the row, which may move it: a second step
    // settles it where it was asked to be.
    for (int pass = 0; pass < 2; ++pass)
        verticalScrollBar()->setValue(scrollValueShowing(index.row(), hint));
}

void ArticleTableView::measureNearViewport()
{
    if (m_measuring || !model() || m_rows.count() == 0)
        return;
    m_measuring = true;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int reach = viewport()->height();
    const int value = verticalOffset();
    int shift = 0;
    const int first = m_rows.rowAt(std::min(std::max(value - reach, 0), m_rows.total() - 1));
    for (int row = std::max(first, 0); row < m_rows.count() && m_rows.top(row) < value + 2 * reach; ++row) {
        if (m_rows.isMeasured(row))
            continue;
        const bool above = m_rows.bottom(row) <= value;
        const QModelIndex index = indexOfRow(row);
        const int grown = m_rows.measure(row, itemDelegateForIndex(index)->sizeHint(option, index).height());
        if (above)
            shift += grown;
    }
    updateGeometries();
    verticalScrollBar()->setValue(value + shift);
    m_measuring = false;
    // The list grew shorter than where it was scrolled to: the rows now near are measured.
    if (verticalOffset() != value + shift)
        measureNearViewport();
}

void ArticleTableView::scrollContentsBy(int dx, int dy)
{
    if (m_measuring) {
        // The rows above the visible ones changed height and the position moved with them,
        // or the list ended above it: drawn again where they now are.
        viewport()->update();
        return;
    }
    QAbstractItemView::scrollContentsBy(dx, dy);
    measureNearViewport();
}

void ArticleTableView::updateGeometries()
{
    QScrollBar* bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(page);
    // A step of the first row, as the list view takes.
    bar->setSingleStep(m_rows.count() > 0 ? m_rows.height(0) : firstRowGuess);
    bar->setRange(0, std::max(m_rows.total() - page, 0));
    QAbstractItemView::updateGeometries();
}

void ArticleTableView::doItemsLayout()
{
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    if (count != m_rows.count())
        m_rows.reset(count);
    else
        m_rows.forgetMeasures();
    measureNearViewport();
    QAbstractItemView::doItemsLayout();
}

void ArticleTableView::reset()
{
    m_rows.reset(model() ? model()->rowCount(rootIndex()) : 0);
    QListView::reset();
    // The scroll range follows the new rows at once: whoever replaced them may look at it.
    measureNearViewport();
}

void ArticleTableView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    if (parent == rootIndex()) {
        const int added = end - start + 1;
        if (m_rows.count() + added == model()->rowCount(parent))
            m_rows.insert(start, added);
        else
            m_rows.reset(model()->rowCount(parent));
        measureNearViewport();
        // Rows added below the screen change nothing on it but the scroll bar.
        if (m_rows.top(start) < verticalOffset() + viewport()->height())
            viewport()->update();
    }
    QAbstractItemView::rowsInserted(parent, start, end);
}

QModelIndex ArticleTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = m_rows.count();
    const QModelIndex current = currentIndex();
    if (count == 0)
        return {};
    // Without a current row the keys start from the first row on screen, where the ring is;
    // Home and End still go to the ends of the list.
    if (!current.isValid() && cursorAction != MoveHome && cursorAction != MoveEnd)
        return indexOfRow(keyboardRow());
    const int row = current.isValid() ? std::min(current.row(), count - 1) : keyboardRow();
    const int page = viewport()->height();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        return indexOfRow(std::max(row - 1, 0));
    case MoveDown:
    case MoveNext:
        return indexOfRow(std::min(row + 1, count - 1));
    case MoveHome:
        return indexOfRow(0);
    case MoveEnd:
        return indexOfRow(count - 1);
    case MovePageUp:
        return indexOfRow(m_rows.rowAt(std::max(m_rows.top(row) - page, 0)));
    case MovePageDown: {
        const int below = m_rows.rowAt(m_rows.top(row) + page);
        return indexOfRow(below < 0 ? count - 1 : below);
    }
    case MoveLeft:
    case MoveRight:
        break;
    }
    return current;
}

void ArticleTableView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect area = rect.normalized();
    const int value = verticalOffset();
    const int first = m_rows.rowAt(std::max(area.top() + value, 0));
    const int last = m_rows.rowAt(area.bottom() + value);
    QItemSelection selection;
    if (first >= 0 && area.right() >= 0 && area.left() < viewport()->width())
        selection.select(indexOfRow(first), indexOfRow(last < 0 ? m_rows.count() - 1 : last));
    selectionModel()->select(selection, command);
}

QRegion ArticleTableView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex())
            continue;
        const int first = range.top();
        const int last = std::min(range.bottom(), m_rows.count() - 1);
        if (first <= last)
            region += QRect(0, m_rows.top(first) - verticalOffset(), viewport()->width(),
                m_rows.bottom(last) - m_rows.top(first));
    }
    return region;
}

void ArticleTableView::paintEvent(QPaintEvent* event)
{
    executeDelayedItemsLayout();
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State plain = option.state;
    const QRect area = event->rect();
    const int value = verticalOffset();
    const QModelIndex current = currentIndex();
    for (int row = m_rows.rowAt(area.top() + value); row >= 0 && row < m_rows.count() && m_rows.top(row) - value <= area.bottom();
         ++row) {
        const QModelIndex index = indexOfRow(row);
        option.rect = visualRect(index);
        option.state = plain;
        if (selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (index == current && hasFocus())
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
    if (showsFocusRing()) {
        const int row = keyboardRow();
        if (row >= 0) {
            const double inset = pressedInset(viewport()->width());
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(visualRect(indexOfRow(row))).adjusted(inset + 1, 1, -inset - 1, -1), 8, 8);
        }
    }
}
