/*
 * Presents the trees of rows under the roots to Qt's views. An index carries the address of its
 * node, so node() gets the row back from an index, and parent() and rowCount() walk the tree from
 * there. The model shares ownership of the roots, and setRoots() replaces them all within one
 * reset, after which indexes made earlier must not be used. Drags and drops are passed to the
 * callbacks given at construction.
 */
#include "UI/Sidebar/SidebarOutlineModel.h"

#include "UI/Sidebar/PasteboardType.h"

#include <QMimeData>

SidebarOutlineModel::SidebarOutlineModel(DragAndDrop dragAndDrop, QObject* parent)
    : QAbstractItemModel(parent)
    , m_dragAndDrop(std::move(dragAndDrop))
{
}

void SidebarOutlineModel::setRoots(std::vector<std::shared_ptr<SidebarNode>> roots)
{
    beginResetModel();
    m_roots = std::move(roots);
    // Children are numbered by appendChild(), top-level rows only here. It has to happen before
    // endResetModel(), when views start asking for indexes.
    for (size_t row = 0; row < m_roots.size(); ++row)
        m_roots[row]->setRow(int(row));
    endResetModel();
}

const SidebarNode* SidebarOutlineModel::node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<const SidebarNode*>(index.internalPointer()) : nullptr;
}

QModelIndex SidebarOutlineModel::indexOf(const SidebarNode& node) const
{
    // The row stored in the node must equal its place in its list, or this index would differ from
    // the one index() makes for the same node.
    return createIndex(node.row(), 0, &node);
}

const std::vector<std::shared_ptr<SidebarNode>>& SidebarOutlineModel::childrenOf(const QModelIndex& parent) const
{
    const SidebarNode* owner = node(parent);
    return owner ? owner->children() : m_roots;
}

QModelIndex SidebarOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    const auto& children = childrenOf(parent);
    if (column != 0 || row < 0 || size_t(row) >= children.size())
        return QModelIndex();
    return createIndex(row, 0, children[size_t(row)].get());
}

QModelIndex SidebarOutlineModel::parent(const QModelIndex& index) const
{
    const SidebarNode* child = node(index);
    const SidebarNode* owner = child ? child->parent() : nullptr;
    return owner ? indexOf(*owner) : QModelIndex();
}

int SidebarOutlineModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(childrenOf(parent).size());
}

int SidebarOutlineModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant SidebarOutlineModel::data(const QModelIndex& index, int role) const
{
    const SidebarNode* row = node(index);
    if (!row || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QVariant();
    return row->title();
}

Qt::ItemFlags SidebarOutlineModel::flags(const QModelIndex& index) const
{
    const SidebarNode* row = node(index);
    if (!row)
        return Qt::NoItemFlags;
    // Section headers take drops between their rows but cannot be clicked, selected or
    // reached with the arrow keys.
    if (row->as<SidebarNode::Group>())
        return Qt::ItemIsDropEnabled;
    // A smart row keeps just these two flags: it can be chosen, but neither dragged nor dropped
    // on. A saved search can be dragged but takes no drop onto itself; its group takes the drops
    // between the rows.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (row->as<Channel>())
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    else if (row->as<SavedSearch>())
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList SidebarOutlineModel::mimeTypes() const
{
    return { PasteboardType::quenlarkChannel(), PasteboardType::quenlarkFeed(), PasteboardType::quenlarkSavedSearch() };
}

QMimeData* SidebarOutlineModel::mimeData(const QModelIndexList& indexes) const
{
    // A drag carries exactly one row. With none or several the result is null, and Qt starts no
    // drag.
    const SidebarNode* row = indexes.size() == 1 ? node(indexes.first()) : nullptr;
    return row ? m_dragAndDrop.pasteboardWriter(*row) : nullptr;
}

Qt::DropActions SidebarOutlineModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions SidebarOutlineModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool SidebarOutlineModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
    const QModelIndex& parent) const
{
    return data && m_dragAndDrop.validateDrop(*data, node(parent), row);
}

bool SidebarOutlineModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent)
{
    return data && m_dragAndDrop.acceptDrop(*data, node(parent), row);
}
