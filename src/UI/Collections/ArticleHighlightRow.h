#pragma once

#include <QWidget>
#include <functional>

class ArticleHighlightCell;

// The row around one highlight's cell in the article's list. It paints the row's state
// behind the cell (the selection in the highlight's colour, else a light tint under the
// pointer), reports the pointer coming and going, and hands its selection to the cell.
class ArticleHighlightRow : public QWidget {
    Q_OBJECT
public:
    explicit ArticleHighlightRow(QWidget* parent = nullptr);

    // Takes `cell` into the row, filling it.
    void setCell(ArticleHighlightCell* cell);
    ArticleHighlightCell* cell() const { return m_cell; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // true when the pointer comes over the row, false when it leaves.
    std::function<void(bool)> onHover;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(bool hovered);

    ArticleHighlightCell* m_cell = nullptr;
    bool m_selected = false;
    bool m_hovered = false;
};
