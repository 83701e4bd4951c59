#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// Some items of a shared list, at chosen positions, in that order. What a keystroke matched
// among thousands of feeds is handed on this way instead of as copies, which would fill fresh
// memory on every keystroke.
template <class Item>
class PickedItems {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        using pointer = const Item*;
        using reference = const Item&;

        Iterator() = default;
        Iterator(const PickedItems* picked, size_t index)
            : m_picked(picked)
            , m_index(index)
        {
        }
        const Item& operator*() const { return (*m_picked)[m_index]; }
        const Item* operator->() const { return &(*m_picked)[m_index]; }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }

    private:
        const PickedItems* m_picked = nullptr;
        size_t m_index = 0;
    };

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
