#pragma once

#include "UI/Articles/RowStack.h"

#include <QListView>

// The article list's view. Knows while a mouse press is held, so that the pressed row can be
// drawn on its pressed background with the separators around it tinted to match, and so that
// a press that moves the selection opens nothing until the button is released over the row.
// "j" and "k" step to the next and previous article.
//
// It stacks its rows itself instead of through the list view's own layout, which measures
// every row again whenever rows are added: a page added to a long list costs the page, and
// only the rows within a screen of the visible ones are measured, as they come near.
class ArticleTableView : public QListView {
    Q_OBJECT
public:
    // What a row is taken to be before any was measured.
    static constexpr int firstRowGuess = 180;

    explicit ArticleTableView(QWidget* parent = nullptr);

    bool isPressingArticle() const { return m_pressing; }

    // How far the pressed background and the pointing-hand area keep from the sides of a row
    // `width` wide: the card margin less 20, at least 8.
    static double pressedInset(double width);
    // Whether the separator under `row` takes the pressed colour: the pressed row's own and
    // the one above it.
    bool isSeparatorPressed(int row) const;
    // The row that was pressed and released over, whose article opens.
    int selectedRow() const;
    // The row the keys act on: the current one, else the first one on screen; -1 when empty.
    int keyboardRow() const;
    // Whether the ring around `keyboardRow()` shows: the list has the focus and the person
    // reached it or works it with the keyboard.
    bool showsFocusRing() const { return m_keyboardFocus && hasFocus(); }

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    void reset() override;

Q_SIGNALS:
    void stepRequested(int offset);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

private:
    void setPressing(bool pressing);
    QModelIndex indexOfRow(int row) const;
    // Measures the rows within a screen above and below the visible ones that are still
    // guessed. Rows above the visible ones that change height move the scroll position with
    // them, so that what is on screen stays in place.
    void measureNearViewport();
    // The scroll position that shows `row` as `hint` asks.
    int scrollValueShowing(int row, ScrollHint hint) const;

    RowStack m_rows { firstRowGuess };
    bool m_pressing = false;
    bool m_keyboardFocus = false;
    bool m_measuring = false;
};
