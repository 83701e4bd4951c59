#pragma once

#include <QWidget>

class HighlightCountBadge;
class QToolButton;

// The toolbar's "Article Highlights" item: an icon button that opens the highlights of the
// open article or bookmark, with their count in a yellow badge at its top-right corner. The
// owner connects the button and assigns the count; a click on the badge clicks the button.
class HighlightToolbarButton : public QWidget {
    Q_OBJECT
public:
    explicit HighlightToolbarButton(QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }
    HighlightCountBadge* badge() const { return m_badge; }
    int count() const { return m_count; }
    // Updates the badge, the accessible texts and the tooltip.
    void setCount(int count);

    QSize sizeHint() const override { return QSize(48, 40); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QToolButton* m_button;
    HighlightCountBadge* m_badge;
    int m_count = 0;
};
