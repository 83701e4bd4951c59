#pragma once

#include <QListView>

class QEnterEvent;

// The search results list. It never takes the keyboard focus, which stays in the search field;
// the field steers its selection. A rounded grey background follows the pointer, a darker one
// marks the row under a pressed button, and in keyboard mode the selected row is painted in
// place of the hovered one. Only rows that open something (interactive) get a background.
class SearchTable : public QListView {
    Q_OBJECT
public:
    explicit SearchTable(QWidget* parent = nullptr);

    int hoveredRow() const { return m_hoveredRow; }
    int pressedRow() const { return m_pressedRow; }
    bool keyboardNavigation() const { return m_keyboardNavigation; }
    // Repaints the row backgrounds when the mode changes.
    void setKeyboardNavigation(bool on);
    // Lays the rows out again on the next turn of the event loop, once however often asked.
    void relayoutSoon() { scheduleDelayedItemsLayout(); }
    // Finds the row under the pointer again: after reloading, scrolling or laying out.
    void updateHoverFromPointer();

    // The background step of the grey scale for `row` (3 hovered or selected, 4 pressed), or
    // 0 for none.
    int backgroundStep(int row, bool interactive) const;
    // Fills the row's rectangle with its background, rounded by 6.
    void paintRowBackground(QPainter& painter, const QRect& rect, int row, bool interactive) const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void setHoveredRow(int row);

    int m_hoveredRow = -1;
    int m_pressedRow = -1;
    bool m_keyboardNavigation = false;
};
