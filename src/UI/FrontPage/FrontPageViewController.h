#pragma once

#include <QWidget>

class AppState;
class ItemListViewController;

// The front page. Lists the front page's posts by title until the card layout exists.
class FrontPageViewController : public QWidget {
    Q_OBJECT
public:
    // `state` absent: the application's state.
    explicit FrontPageViewController(AppState* state = nullptr, QWidget* parent = nullptr);

    // Puts the keyboard focus on the page's content.
    void focusContent();

private:
    ItemListViewController* m_list;
};
