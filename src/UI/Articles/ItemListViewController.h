#pragma once

#include "UI/Articles/ArticleTableView.h"

#include <QSet>
#include <QUuid>
#include <QWidget>

class AppState;
class FeedItemListModel;
class ImageLoader;
class ItemRowDelegate;
class LoadingSkeletonView;
class ProgressSpinner;
class QLabel;
class QMenu;
class QPushButton;
struct FeedItem;

// The paged list of the current selection's articles: the latest posts, a channel, a feed or
// a saved search. Owns no data: rows, status and the open article all come from the state,
// followed through its announcements. Shows a skeleton while the first page of an empty list
// loads, a status text for errors and empty lists, and a spinner while more loads. Asks for
// the next page when the end comes within one screen, opens an article when a click ends
// over its row or when the keyboard moves the selection, and fades new posts in.
class ItemListViewController : public QWidget {
    Q_OBJECT
public:
    // `state` absent: the application's state. `images` absent: the shared image loader.
    explicit ItemListViewController(AppState* state = nullptr, QWidget* parent = nullptr, ImageLoader* images = nullptr);

    // The view the main window gives the keyboard focus.
    ArticleTableView* tableView() const { return m_tableView; }
    FeedItemListModel& model() const { return *m_model; }
    ItemRowDelegate& rows() const { return *m_rows; }
    LoadingSkeletonView* skeleton() const { return m_skeleton; }
    QLabel* statusLabel() const { return m_statusLabel; }
    ProgressSpinner* spinner() const { return m_spinner; }
    // "Try again" under the status text of a failed first page.
    QPushButton* retryButton() const { return m_retryButton; }
    // The line over the rows kept from the list's last load when loading it again failed, and
    // its "Try again".
    QLabel* listFailureLabel() const { return m_listFailureLabel; }
    QPushButton* listRetryButton() const { return m_listRetryButton; }
    // The line under the rows after a failed next page, and its "Try again".
    QLabel* moreFailureLabel() const { return m_moreFailureLabel; }
    QPushButton* moreRetryButton() const { return m_moreRetryButton; }
    // The menu of the row under `position` (viewport coordinates), or of the selected row.
    QMenu* itemContextMenu(QPoint position);

    static QString emptyText();
    // A saved search that matches nothing: its words, not the person's feeds, are why.
    static QString emptySavedSearchText();
    static QString signedOutText();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool showsFrontPage() const;
    bool showsSkeleton() const;
    void itemsChanged();
    void loadingChanged();
    void selectionChanged();
    void readStateChanged(const QVariant& object);
    void newPostsLoaded();
    void updateStatus();
    void syncSelection();
    void currentRowChanged();
    void openRow(int row);
    void trackVisibleImpressions();
    // `retry`: a person scrolled, which also tries a failed next page again.
    void loadMoreIfNearEnd(bool retry = false);
    void placeSpinner();
    const FeedItem* contextItem(QPoint position) const;

    AppState& m_state;
    FeedItemListModel* m_model;
    ArticleTableView* m_tableView;
    ItemRowDelegate* m_rows;
    LoadingSkeletonView* m_skeleton;
    ProgressSpinner* m_spinner;
    QLabel* m_statusLabel;
    QPushButton* m_retryButton;
    QWidget* m_listFailure;
    QLabel* m_listFailureLabel;
    QPushButton* m_listRetryButton;
    QWidget* m_moreFailure;
    QLabel* m_moreFailureLabel;
    QPushButton* m_moreRetryButton;
    bool m_isApplyingSelection = false;
    QSet<qint64> m_seenImpressions;
    QSet<qint64> m_displayedItemIDs;
    QSet<qint64> m_insertedItemIDs;
    QUuid m_sessionID;
};
