/*
 * Serves the pane's rows to a Qt view as a flat list and forwards its drag questions to the
 * callbacks. The rows change only through setRows(), as a whole. Both drop methods first reduce
 * Qt's row and parent to one insertion row, so the check and the drop itself speak of the same
 * place.
 */
#include "UI/MainWindow/FeedFilterRowModel.h"

#include "UI/Sidebar/PasteboardType.h"

#include <QMimeData>

FeedFilterRowModel::FeedFilterRowModel(DragAndDrop dragAndDrop, QObject* parent)
    : QAbstractListModel(parent)
    , m_dragAndDrop(std::move(dragAndDrop))
{
}

void FeedFilterRowModel::setRows(std::vector<FeedFilterRow> rows)
{
    // A reset invalidates the view's indexes and clears its selection, so the caller has to select
    // a row again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int FeedFilterRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FeedFilterRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_rows[size_t(index.row())].title;
    return {};
}

Qt::ItemFlags FeedFilterRowModel::flags(const QModelIndex& index) const
{
    // Drops land between rows, never on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Rows are flagged draggable without asking; a null from mimeData() is what stops a drag.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList FeedFilterRowModel::mimeTypes() const
{
    return { PasteboardType::quenlarkFeed() };
}

QMimeData* FeedFilterRowModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.size() != 1 || !indexes.first().isValid())
        return nullptr;
    return m_dragAndDrop.dragData(indexes.first().row());
}

Qt::DropActions FeedFilterRowModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions FeedFilterRowModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool FeedFilterRowModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
    const QModelIndex& parent) const
{
    return data && action == Qt::MoveAction && m_dragAndDrop.canDrop(*data, insertionRow(row, parent));
}

bool FeedFilterRowModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
    const QModelIndex& parent)
{
    return data && action == Qt::MoveAction && m_dragAndDrop.drop(*data, insertionRow(row, parent));
}

int FeedFilterRowModel::insertionRow(int row, const QModelIndex& parent) const
{
    // With a parent, Qt passes row -1: a drop on row 4 inserts at 4.
    if (parent.isValid())
        return parent.row();
    // Below the last of five rows Qt also passes -1, which becomes 5.
    return row < 0 ? rowCount() : row;
}
