#pragma once

#include <QWidget>

class AppState;
class QListWidget;

// The pane beside the reader with the articles around the open one. Shows their titles, the
// open one selected, and opens the one clicked, until the full pane exists.
class ArticleNavigationViewController : public QWidget {
    Q_OBJECT
public:
    // `state` absent: the application's state.
    explicit ArticleNavigationViewController(AppState* state = nullptr, QWidget* parent = nullptr);

private:
    void reload();

    AppState& m_state;
    QListWidget* m_list;
};
