#pragma once

#include <QWidget>

class AppState;
class ContentHostController;
class FrontPageViewController;
class ItemListViewController;

// The home pane: the front page and a list of the latest posts, showing the one the selection
// asks for. The list also shows a feed chosen outside any channel.
class HomeViewController : public QWidget {
    Q_OBJECT
public:
    // `state` absent: the application's state.
    explicit HomeViewController(AppState* state = nullptr, QWidget* parent = nullptr);

    FrontPageViewController* frontPage() const { return m_frontPage; }
    ItemListViewController* latest() const { return m_latest; }
    ContentHostController* host() const { return m_host; }

    // Shows the front page or the list for a home selection; other selections leave it as it is.
    void update();

private:
    AppState& m_state;
    FrontPageViewController* m_frontPage;
    ItemListViewController* m_latest;
    ContentHostController* m_host;
};
