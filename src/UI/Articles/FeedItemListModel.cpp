/*
 * Finds the smallest change that turns the held list into an incoming one, so attached views keep
 * what they can. setItems tests for growth at the end, then at the start, then for the same ids,
 * and otherwise resets; holdsCurrentRows decides each case. The lookups and data() read only
 * m_items, which changes between the matching begin and end calls whenever rows come or go.
 */
#include "UI/Articles/FeedItemListModel.h"

#include "Support/RecordIDs.h"

FeedItemListModel::FeedItemListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

bool FeedItemListModel::holdsCurrentRows(const PagedFeedItems& items, size_t offset) const
{
    // An empty model never matches, so its first list arrives as a reset. The size test keeps
    // offset + row in range below.
    if (m_items.empty() || items.size() < offset + m_items.size())
        return false;
    // A row that still holds the very article it showed is not read: looking at the articles
    // of a long list would visit all of them on every page.
    for (size_t row = 0; row < m_items.size(); ++row) {
        if (!items.sharesRow(offset + row, m_items, row) && items[offset + row].id != m_items[row].id)
            return false;
    }
    return true;
}

FeedItemListModel::Change FeedItemListModel::setItems(const PagedFeedItems& items)
{
    // Clamped because sizes are unsigned: 50 rows growing to 70 gives 20, while 70 shrinking to 50
    // gives 0 and ends in the reset.
    const size_t added = items.size() - std::min(items.size(), m_items.size());
    if (added > 0 && holdsCurrentRows(items, 0)) {
        const int first = int(m_items.size());
        beginInsertRows(QModelIndex(), first, first + int(added) - 1);
        m_items.catchUp(items, 0);
        endInsertRows();
        return { false, first, int(added) };
    }
    // With 20 newer articles, old row 0 must now be row 20.
    if (added > 0 && holdsCurrentRows(items, added)) {
        beginInsertRows(QModelIndex(), 0, int(added) - 1);
        m_items.catchUp(items, added);
        endInsertRows();
        return { false, 0, int(added) };
    }
    if (items.size() == m_items.size() && holdsCurrentRows(items, 0)) {
        // The same articles: their rows stay, only what they show may have changed.
        m_items.catchUp(items, 0);
        // A last row exists here, since holdsCurrentRows refuses an empty model.
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1));
        return {};
    }
    beginResetModel();
    m_items = items;
    endResetModel();
    return { true };
}

const FeedItem* FeedItemListModel::item(int row) const
{
    // The sign is tested before the cast, which would turn an invalid index's row, -1, into a huge
    // size.
    return row >= 0 && size_t(row) < m_items.size() ? &m_items[size_t(row)] : nullptr;
}

std::optional<int> FeedItemListModel::rowOf(qint64 id) const
{
    if (const std::optional<size_t> row = recordIndex(m_items, id))
        return int(*row);
    return std::nullopt;
}

void FeedItemListModel::refresh(qint64 id)
{
    if (const std::optional<int> row = rowOf(id))
        Q_EMIT dataChanged(index(*row), index(*row));
}

int FeedItemListModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent counts none.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant FeedItemListModel::data(const QModelIndex& index, int role) const
{
    const FeedItem* shown = item(index.row());
    if (!shown || index.parent().isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return shown->title;
    case itemIDRole:
        return shown->id;
    default:
        return {};
    }
}
