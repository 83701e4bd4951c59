#pragma once

#include "Networking/FeedItem.h"
#include "Support/IndexIterator.h"

#include <memory>
#include <vector>

// An article list kept as pages that never change once added, shared by every copy of the
// list. Adding a page at either end leaves the articles already listed where they are, and a
// copy costs a pointer per article: a long list grows without moving its articles into fresh
// memory, and a view can keep the rows it shows without a copy of them.
class PagedFeedItems {
public:
    using const_iterator = IndexIterator<PagedFeedItems, FeedItem>;

    PagedFeedItems() = default;
    // `items` as the only page.
    explicit PagedFeedItems(std::vector<FeedItem> items);

    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    const FeedItem& operator[](size_t row) const { return *m_rows[row]; }
    const FeedItem& front() const { return *m_rows.front(); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    // Whether both lists hold the very same article at these rows, not merely an equal one.
    bool sharesRow(size_t row, const PagedFeedItems& other, size_t otherRow) const
    {
        return m_rows[row] == other.m_rows[otherRow];
    }

    // For the readers that keep a list of their own.
    operator std::vector<FeedItem>() const { return { begin(), end() }; }

    void append(std::vector<FeedItem> page);
    void prepend(std::vector<FeedItem> page);
    // Becomes a copy of `other`, which holds this list's rows from `offset` on. When `other`
    // grew from this list by pages at its ends, only what they added is copied, instead of a
    // pointer for every row of a long list.
    void catchUp(const PagedFeedItems& other, size_t offset);

private:
    // Keeps `page` and returns its articles' addresses.
    std::vector<const FeedItem*> keep(std::vector<FeedItem> page);

    std::vector<std::shared_ptr<const std::vector<FeedItem>>> m_pages;
    // Every article in list order, wherever its page is.
    std::vector<const FeedItem*> m_rows;
};
