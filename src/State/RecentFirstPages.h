#pragma once

#include "Networking/FeedItem.h"
#include "Networking/SidebarSelection.h"

#include <deque>
#include <utility>
#include <vector>

// The first pages the service last gave for the few lists shown most recently, so that a list
// the service cannot give again (the connection is down) still shows what it held a moment ago.
class RecentFirstPages {
public:
    static constexpr size_t capacity = 8;

    // Keeps `items` as the answer for `selection`, in place of an older one; the least recently
    // answered list goes once more than `capacity` are kept.
    void remember(const SidebarSelection& selection, std::vector<FeedItem> items);
    // The last answer for `selection`, or null.
    const std::vector<FeedItem>* find(const SidebarSelection& selection) const;
    void clear() { m_pages.clear(); }

private:
    // Most recently answered first.
    std::deque<std::pair<SidebarSelection, std::vector<FeedItem>>> m_pages;
};
