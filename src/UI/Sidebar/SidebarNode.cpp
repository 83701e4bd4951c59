/*
 * Links sidebar rows into a tree and derives a row's title and selection from the alternative its
 * kind holds.
 */
#include "UI/Sidebar/SidebarNode.h"

SidebarNode::SidebarNode(Kind kind)
    : m_kind(std::move(kind))
{
}

void SidebarNode::appendChild(std::shared_ptr<SidebarNode> child)
{
    // The back pointer does not own the parent, so it is valid only while the parent lives. The
    // row is the count before the push: a third child gets 2.
    child->m_parent = this;
    child->m_row = int(m_children.size());
    m_children.push_back(std::move(child));
}

std::optional<SidebarSelection> SidebarNode::selection() const
{
    if (const auto* smart = as<Smart>())
        return smart->selection;
    if (const auto* channel = as<Channel>())
        return SidebarSelection::channel(channel->id);
    if (const auto* search = as<SavedSearch>())
        return SidebarSelection::savedSearch(search->id, std::nullopt);
    return std::nullopt;
}

QString SidebarNode::title() const
{
    if (const auto* group = as<Group>())
        return group->title;
    if (const auto* smart = as<Smart>())
        return smart->title;
    if (const auto* channel = as<Channel>())
        return channel->name;
    return std::get<SavedSearch>(m_kind).query;
}
