#pragma once

#include "Networking/Channel.h"
#include "Networking/SavedSearch.h"
#include "Networking/SidebarSelection.h"
#include "Support/AppIcon.h"

#include <memory>
#include <optional>
#include <variant>
#include <vector>

// One row of the sidebar. Rows are told apart by identity; a row keeps the copy of the
// channel or saved search taken when the rows were built.
class SidebarNode : public std::enable_shared_from_this<SidebarNode> {
public:
    // A section header: "Channels", "Subscriptions", "Saved Searches".
    struct Group {
        QString title;
    };
    // A fixed row at the top.
    struct Smart {
        SidebarSelection selection;
        QString title;
        AppIcon icon;
    };
    using Kind = std::variant<Group, Smart, Channel, SavedSearch>;

    explicit SidebarNode(Kind kind);

    const Kind& kind() const { return m_kind; }
    template <class T>
    const T* as() const { return std::get_if<T>(&m_kind); }

    const std::vector<std::shared_ptr<SidebarNode>>& children() const { return m_children; }
    void appendChild(std::shared_ptr<SidebarNode> child);
    // The group a row belongs to; none for a top-level row.
    const SidebarNode* parent() const { return m_parent; }
    // The position among the parent's children, or among the top-level rows.
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

    // What choosing the row selects; none for a section header.
    std::optional<SidebarSelection> selection() const;
    // The text the row shows.
    QString title() const;

private:
    Kind m_kind;
    std::vector<std::shared_ptr<SidebarNode>> m_children;
    const SidebarNode* m_parent = nullptr;
    int m_row = 0;
};
