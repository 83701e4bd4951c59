#pragma once

#include <QPushButton>

// The green pill over the article list that applies newer posts: "Refresh for new posts" with
// an up arrow. Starts hidden; its owner connects the click, places it and shows it while
// posts wait.
class NewPostsButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int height = 36;
    static constexpr int extraWidth = 64;

    explicit NewPostsButton(QWidget* parent = nullptr);

    static QColor fill(bool pressed);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
