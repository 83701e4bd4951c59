#pragma once

#include "State/PagedFeedItems.h"

#include <QAbstractListModel>
#include <optional>

// A list view's copy of an article list, one row per article in the list's order; the copy
// shares the list's articles. Taking a
// new list that only adds articles at the end (a further page) or at the start (newer
// articles) inserts just those rows, so the view keeps its rows, scroll position and
// selection; any other change resets the rows.
class FeedItemListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { itemIDRole = Qt::UserRole + 1 };

    explicit FeedItemListModel(QObject* parent = nullptr);

    // What taking a list did: the rows it inserted, or that it replaced every row.
    struct Change {
        bool replaced = false;
        int first = 0;
        int count = 0;
    };
    Change setItems(const PagedFeedItems& items);
    const PagedFeedItems& items() const { return m_items; }
    const FeedItem* item(int row) const;
    std::optional<int> rowOf(qint64 id) const;
    // Redraws the article's row, when it is listed.
    void refresh(qint64 id);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    // Whether `items` holds the rows shown now, unchanged, from `offset` on.
    bool holdsCurrentRows(const PagedFeedItems& items, size_t offset) const;

    PagedFeedItems m_items;
};
