/*
 * Builds the list from two parts: m_pages owns the articles in order of arrival, and m_rows points
 * at them in list order. Additions go through keep, which places a page on the heap before taking
 * addresses, so a row stays good while its page is held.
 */
#include "State/PagedFeedItems.h"

#include <algorithm>

PagedFeedItems::PagedFeedItems(std::vector<FeedItem> items)
{
    append(std::move(items));
}

std::vector<const FeedItem*> PagedFeedItems::keep(std::vector<FeedItem> page)
{
    auto kept = std::make_shared<const std::vector<FeedItem>>(std::move(page));
    std::vector<const FeedItem*> rows;
    rows.reserve(kept->size());
    for (const FeedItem& item : *kept)
        rows.push_back(&item);
    // An empty page adds no rows, so holding it would only lengthen m_pages.
    if (!rows.empty())
        m_pages.push_back(std::move(kept));
    return rows;
}

void PagedFeedItems::append(std::vector<FeedItem> page)
{
    const std::vector<const FeedItem*> rows = keep(std::move(page));
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
}

void PagedFeedItems::prepend(std::vector<FeedItem> page)
{
    const std::vector<const FeedItem*> rows = keep(std::move(page));
    m_rows.insert(m_rows.begin(), rows.begin(), rows.end());
}

void PagedFeedItems::catchUp(const PagedFeedItems& other, size_t offset)
{
    // Pages are kept in the order they came: a list grown from this one holds this one's
    // pages first, and this one's rows, all from those pages, still side by side.
    const size_t count = size();
    // The count test comes first because front() and back() need a row. Pages compare by pointer,
    // so equal articles loaded separately do not count as grown.
    const bool grewFromThis = count > 0 && offset + count <= other.size() && m_pages.size() <= other.m_pages.size()
        && std::equal(m_pages.begin(), m_pages.end(), other.m_pages.begin()) && other.m_rows[offset] == m_rows.front()
        && other.m_rows[offset + count - 1] == m_rows.back();
    if (!grewFromThis) {
        *this = other;
        return;
    }
    m_pages.insert(m_pages.end(), other.m_pages.begin() + std::ptrdiff_t(m_pages.size()), other.m_pages.end());
    m_rows.insert(m_rows.end(), other.m_rows.begin() + std::ptrdiff_t(offset + count), other.m_rows.end());
    // With 3 rows here, offset 2 and 7 rows in `other`, rows 5 and 6 went to the end and rows 0
    // and 1 go in front.
    m_rows.insert(m_rows.begin(), other.m_rows.begin(), other.m_rows.begin() + std::ptrdiff_t(offset));
}
