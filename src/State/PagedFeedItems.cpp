#include "State/PagedFeedItems.h"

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
