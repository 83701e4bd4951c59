#pragma once

#include <cstddef>
#include <iterator>

// A forward iterator over a list that reads its items by position, for lists that hold their
// items elsewhere than in one array of their own.
template <class List, class Item>
class IndexIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    using pointer = const Item*;
    using reference = const Item&;

    IndexIterator() = default;
    IndexIterator(const List* list, size_t index)
        : m_list(list)
        , m_index(index)
    {
    }
    const Item& operator*() const { return (*m_list)[m_index]; }
    const Item* operator->() const { return &(*m_list)[m_index]; }
    IndexIterator& operator++()
    {
        ++m_index;
        return *this;
    }
    IndexIterator operator++(int)
    {
        IndexIterator before = *this;
        ++m_index;
        return before;
    }
    bool operator==(const IndexIterator& other) const { return m_index == other.m_index; }

private:
    const List* m_list = nullptr;
    size_t m_index = 0;
};
