#pragma once

#include <QSplitter>

class QSplitterHandle;

// The side-by-side panes of the browse and reading splits: a thin divider whose colour
// follows the appearance, grabbable 5 pixels to either side of its line unless the pane after
// it is collapsed.
class FeedContentSplitView : public QSplitter {
    Q_OBJECT
public:
    static constexpr int gripMargin = 5;

    explicit FeedContentSplitView(QWidget* parent = nullptr);

    // Gray step 4 in a dark appearance, else the palette's own divider colour.
    QColor dividerColor() const;

protected:
    QSplitterHandle* createHandle() override;
    void changeEvent(QEvent* event) override;
};
