#pragma once

#include <QWidget>
#include <optional>

class AppState;
class ArticlePreviewCell;
class FeedItemListModel;
class ImageLoader;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;

// The list of articles beside the reader while one is open, newer ones at the top. Shows the
// article navigation state as compact rows, lets the person widen it to the channel or narrow
// it to the open article's feed, step up and down, open an article with one click, and pages
// in newer or older articles when the list is scrolled near an end. Rows that stay on screen
// do not move when newer articles arrive above them.
class ArticleNavigationViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int newerEdge = 60;
    static constexpr int olderEdge = 100;

    // `state` absent: the application's state. `images` absent: the shared image loader.
    explicit ArticleNavigationViewController(AppState* state = nullptr, QWidget* parent = nullptr,
        ImageLoader* images = nullptr);

    QListView* table() const { return m_table; }
    QComboBox* scope() const { return m_scope; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QLabel* status() const { return m_status; }
    QPushButton* retry() const { return m_retry; }
    FeedItemListModel& model() const { return *m_model; }

    // Copies the navigation state into the list, keeping what is on screen where it is.
    void reload();

private:
    void changeScope();
    void openArticle(int row);
    void retryLoad();
    void didScroll();

    AppState& m_state;
    FeedItemListModel* m_model;
    QListView* m_table;
    ArticlePreviewCell* m_cells;
    QComboBox* m_scope;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_status;
    QPushButton* m_retry;
    bool m_applying = false;
    std::optional<qint64> m_positionedID;
};
