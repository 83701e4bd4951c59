#include "UI/MainWindow/FeedContentSplitHandle.h"

#include "UI/MainWindow/FeedContentSplitView.h"

#include <QPainter>
#include <QTimer>

FeedContentSplitHandle::FeedContentSplitHandle(Qt::Orientation orientation, FeedContentSplitView* parent)
    : QSplitterHandle(orientation, parent)
    , m_splitView(parent)
{
    // The grip takes the mouse beyond the painted line.
    setAttribute(Qt::WA_MouseNoMask, true);
}

void FeedContentSplitHandle::updateGrip()
{
    const int margin = followingPaneCollapsed() ? 0 : FeedContentSplitView::gripMargin;
    const QMargins grip = orientation() == Qt::Horizontal ? QMargins(margin, 0, margin, 0) : QMargins(0, margin, 0, margin);
    if (contentsMargins() == grip)
        return;
    setContentsMargins(grip);
    setMask(QRegion(contentsRect()));
    // The split view places a handle by its margins: once more, after this change.
    QTimer::singleShot(0, m_splitView, [splitView = m_splitView] { splitView->refresh(); });
}

void FeedContentSplitHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(contentsRect(), m_splitView->dividerColor());
}

void FeedContentSplitHandle::moveEvent(QMoveEvent* event)
{
    // A pane that collapses or expands moves the divider before it.
    updateGrip();
    QSplitterHandle::moveEvent(event);
}

void FeedContentSplitHandle::resizeEvent(QResizeEvent* event)
{
    // Not the base class's: it would put back its own narrower grip.
    updateGrip();
    QWidget::resizeEvent(event);
}

bool FeedContentSplitHandle::followingPaneCollapsed() const
{
    // A handle's index is that of the pane after it.
    const int index = m_splitView->indexOf(const_cast<FeedContentSplitHandle*>(this));
    const QList<int> sizes = m_splitView->sizes();
    return index >= 0 && index < sizes.size() && sizes[index] == 0;
}
