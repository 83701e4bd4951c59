#pragma once

#include <QWidget>

class AppState;
class QListView;
class QStringListModel;

// The article list of the current selection. Shows the titles of the state's articles, and
// opens the one activated, until the full list exists.
class ItemListViewController : public QWidget {
    Q_OBJECT
public:
    // `state` absent: the application's state.
    explicit ItemListViewController(AppState* state = nullptr, QWidget* parent = nullptr);

    // The view the main window gives the keyboard focus.
    QListView* tableView() const { return m_tableView; }

private:
    void reload();
    void openRow(int row);

    AppState& m_state;
    QListView* m_tableView;
    QStringListModel* m_titles;
};
