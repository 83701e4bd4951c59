#pragma once

#include <QSplitterHandle>

class FeedContentSplitView;

// A divider of a FeedContentSplitView: draws a one-pixel line and takes the mouse over a wider
// strip, which narrows to the line while the pane after it is collapsed.
class FeedContentSplitHandle : public QSplitterHandle {
    Q_OBJECT
public:
    FeedContentSplitHandle(Qt::Orientation orientation, FeedContentSplitView* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The margins of the grip for the current state of the following pane.
    void updateGrip();
    bool followingPaneCollapsed() const;

    FeedContentSplitView* m_splitView;
};
