#pragma once

#include "State/PagedFeedItems.h"
#include "Support/RecordIDs.h"

#include <QSet>
#include <vector>

// The articles of the shown list in their order, with the set of their ids kept beside them,
// so that a page added to a long list looks only at its own articles. Each addition is a
// page of its own: the articles already listed stay where they are.
class ListedItems {
public:
    const PagedFeedItems& items() const { return m_items; }
    const QSet<qint64>& ids() const { return m_ids; }
    bool contains(qint64 id) const { return m_ids.contains(id); }
    bool empty() const { return m_items.empty(); }

    void assign(std::vector<FeedItem> items)
    {
        m_ids = recordIDSet(items);
        m_items = PagedFeedItems(std::move(items));
    }

    void clear()
    {
        m_items = {};
        m_ids.clear();
    }

    // Adds after the rest the articles of `page` that are not listed yet, nor earlier in
    // `page`, in page order, and returns them.
    std::vector<FeedItem> appendUnlisted(const std::vector<FeedItem>& page)
    {
        std::vector<FeedItem> added = takeUnlisted(page);
        m_items.append(added);
        return added;
    }

    // Puts before the rest the articles of `fresh` that are not listed yet, in their order.
    void prependUnlisted(const std::vector<FeedItem>& fresh)
    {
        m_items.prepend(takeUnlisted(fresh));
    }

private:
    // The articles of `articles` not listed yet, whose ids are now listed.
    std::vector<FeedItem> takeUnlisted(const std::vector<FeedItem>& articles)
    {
        std::vector<FeedItem> unlisted;
        for (const FeedItem& item : articles) {
            if (m_ids.contains(item.id))
                continue;
            m_ids.insert(item.id);
            unlisted.push_back(item);
        }
        return unlisted;
    }

    PagedFeedItems m_items;
    QSet<qint64> m_ids;
};
