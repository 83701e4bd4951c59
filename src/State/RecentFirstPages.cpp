/*
 * Keeps a short list of answers, newest at the front, with at most one entry per selection.
 */
#include "State/RecentFirstPages.h"

#include <algorithm>

void RecentFirstPages::remember(const SidebarSelection& selection, std::vector<FeedItem> items)
{
    const auto same = [&selection](const auto& page) { return page.first == selection; };
    // Dropping the older answer first means a repeated selection never pushes out another list.
    m_pages.erase(std::remove_if(m_pages.begin(), m_pages.end(), same), m_pages.end());
    m_pages.emplace_front(selection, std::move(items));
    if (m_pages.size() > capacity)
        m_pages.pop_back();
}

const std::vector<FeedItem>* RecentFirstPages::find(const SidebarSelection& selection) const
{
    const auto found = std::find_if(m_pages.begin(), m_pages.end(), [&selection](const auto& page) {
        return page.first == selection;
    });
    // The pointer aims into m_pages, so use it before the next remember or clear.
    return found == m_pages.end() ? nullptr : &found->second;
}
