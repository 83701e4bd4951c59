/*
 * Keeps heights in one table per kind of content row, because a channel and a feed may have the
 * same number as id. A lookup goes by key first and then compares the stored copy with the row's
 * current item.
 */
#include "UI/Search/SearchRowHeights.h"

#include "UI/Search/SearchRowsModel.h"

namespace {

// A stale entry is passed over, not removed; the next remember under its key replaces it.
template <class Key, class Table, class Item>
std::optional<double> lookUp(const Table& table, const Key& key, const Item& item)
{
    const auto found = table.constFind(key);
    if (found == table.constEnd() || !(found->item == item))
        return std::nullopt;
    return found->height;
}

} // namespace

std::optional<double> SearchRowHeights::find(const SearchRowsModel& rows, int row) const
{
    switch (rows.kind(row)) {
    case SearchRowsModel::Kind::channel:
        return lookUp(m_channels, rows.channel(row).id, rows.channel(row));
    case SearchRowsModel::Kind::feed:
        return lookUp(m_feeds, rows.feed(row).id, rows.feed(row));
    case SearchRowsModel::Kind::result:
        return lookUp(m_results, rows.result(row).key(), rows.result(row));
    default:
        return std::nullopt;
    }
}

void SearchRowHeights::remember(const SearchRowsModel& rows, int row, double height)
{
    switch (rows.kind(row)) {
    case SearchRowsModel::Kind::channel:
        m_channels.insert(rows.channel(row).id, { rows.channel(row), height });
        break;
    case SearchRowsModel::Kind::feed:
        m_feeds.insert(rows.feed(row).id, { rows.feed(row), height });
        break;
    case SearchRowsModel::Kind::result:
        m_results.insert(rows.result(row).key(), { rows.result(row), height });
        break;
    // Placeholder and status rows have no item to key a height by, so nothing is stored.
    default:
        break;
    }
}

// Entries of items that have left the list stay until this is called.
void SearchRowHeights::clear()
{
    m_channels.clear();
    m_feeds.clear();
    m_results.clear();
}
