#pragma once

#include "Support/IndexIterator.h"

#include <memory>
#include <vector>

// Some items of a shared list, at chosen positions, in that order. What a keystroke matched
// among thousands of feeds is handed on this way instead of as copies, which would fill fresh
// memory on every keystroke.
template <class Item>
class PickedItems {
public:
    using Iterator = IndexIterator<PickedItems, Item>;

    PickedItems() = default;
    PickedItems(std::shared_ptr<const std::vector<Item>> items, std::vector<int> positions)
        : m_items(std::move(items))
        , m_positions(std::move(positions))
    {
    }

    size_t size() const { return m_positions.size(); }
    bool empty() const { return m_positions.empty(); }
    const Item& operator[](size_t index) const { return (*m_items)[size_t(m_positions[index])]; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    // The same positions of the same list: a list that arrived again counts as new.
    bool operator==(const PickedItems& other) const
    {
        return m_positions == other.m_positions && (m_positions.empty() || m_items == other.m_items);
    }

private:
    std::shared_ptr<const std::vector<Item>> m_items;
    std::vector<int> m_positions;
};
