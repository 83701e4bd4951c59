#pragma once

#include <QWidget>

class QToolButton;

// The toolbar's highlights button: a highlighter icon with the number of the article's
// highlights.
class HighlightToolbarButton : public QWidget {
    Q_OBJECT
public:
    explicit HighlightToolbarButton(QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }
    int count() const { return m_count; }
    // Updates the badge, the accessible name and the tooltip.
    void setCount(int count);

private:
    QToolButton* m_button;
    int m_count = 0;
};
