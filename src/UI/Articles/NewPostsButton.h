#pragma once

#include <QPushButton>

// The pill over the article list that applies newer posts. Starts hidden; its owner connects
// the click and shows it while posts wait.
class NewPostsButton : public QPushButton {
    Q_OBJECT
public:
    explicit NewPostsButton(QWidget* parent = nullptr);
};
