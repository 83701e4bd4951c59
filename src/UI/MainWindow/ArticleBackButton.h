#pragma once

#include <QPushButton>

class BrowseTitleView;
class QLabel;

// The toolbar button that leaves an open article: a left chevron and a badge naming where
// Back returns. A click anywhere on it, the chevron and the badge included, presses it.
class ArticleBackButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 32;

    explicit ArticleBackButton(QWidget* parent = nullptr);

    BrowseTitleView* badge() const { return m_badge; }

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void tintChevron();

    QLabel* m_chevron;
    BrowseTitleView* m_badge;
};
