#pragma once

#include <QWidget>

class FeedContentSplitView;

// The controller of the main window's side-by-side panes: the browse split and the two
// reading splits. Its owner adds the panes, their limits and the saved positions.
class FeedSplitViewController : public QWidget {
    Q_OBJECT
public:
    explicit FeedSplitViewController(QWidget* parent = nullptr);

    FeedContentSplitView* splitView() const { return m_splitView; }

private:
    FeedContentSplitView* m_splitView;
};
