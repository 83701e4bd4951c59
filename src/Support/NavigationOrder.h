#pragma once

#include <QHash>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// The person's own order of channels, feeds and saved searches.
namespace NavigationOrder {

// The ids after dropping `id` at `index`, a drop position counted in `ids` before the move
// (0 = first, ids.size() = after the last). nullopt when there is nothing to save: the index
// is out of range, the id is not there, or the order does not change. Only the first
// occurrence of the id moves.
std::optional<std::vector<qint64>> moving(qint64 id, const std::vector<qint64>& ids, qsizetype index);

// `items` with those whose ids are saved first, in the saved order, and the rest after them
// in their given order. Saved ids without an item are ignored; of an id saved twice, its
// first position counts.
template <class Item>
std::vector<Item> applying(const std::vector<decltype(Item::id)>& ids, const std::vector<Item>& items)
{
    QHash<decltype(Item::id), size_t> positions;
    positions.reserve(qsizetype(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) {
        if (!positions.contains(ids[i]))
            positions.insert(ids[i], i);
    }

    std::vector<std::pair<size_t, const Item*>> ranked;
    ranked.reserve(items.size());
    for (size_t offset = 0; offset < items.size(); ++offset) {
        const auto found = positions.constFind(items[offset].id);
        const size_t rank = found != positions.cend() ? *found : ids.size() + offset;
        ranked.emplace_back(rank, &items[offset]);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<Item> result;
    result.reserve(items.size());
    for (const auto& entry : ranked)
        result.push_back(*entry.second);
    return result;
}

} // namespace NavigationOrder
