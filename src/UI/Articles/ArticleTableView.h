#pragma once

#include <QListView>

// The article list's view. Knows while a mouse press is held, so that the pressed row can be
// drawn on its pressed background with the separators around it tinted to match, and so that
// a press that moves the selection opens nothing until the button is released over the row.
// "j" and "k" step to the next and previous article.
class ArticleTableView : public QListView {
    Q_OBJECT
public:
    static constexpr int layoutBatchSize = 100;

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

Q_SIGNALS:
    void stepRequested(int offset);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setPressing(bool pressing);

    bool m_pressing = false;
};
