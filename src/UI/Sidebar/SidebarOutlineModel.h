#pragma once

#include "UI/Sidebar/SidebarNode.h"

#include <QAbstractItemModel>
#include <functional>
#include <memory>
#include <vector>

// The sidebar's rows as a Qt model: top-level rows and the rows of their groups, one column.
// What may be dragged and dropped is decided by the sidebar through `DragAndDrop`.
class SidebarOutlineModel : public QAbstractItemModel {
    Q_OBJECT
public:
    struct DragAndDrop {
        // The data of a drag of the row, or null to refuse it.
        std::function<QMimeData*(const SidebarNode& node)> pasteboardWriter;
        // `parent` none: the top level. `index` -1: onto `parent` itself.
        std::function<bool(const QMimeData& data, const SidebarNode* parent, int index)> validateDrop;
        std::function<bool(const QMimeData& data, const SidebarNode* parent, int index)> acceptDrop;
    };

    explicit SidebarOutlineModel(DragAndDrop dragAndDrop, QObject* parent = nullptr);

    const std::vector<std::shared_ptr<SidebarNode>>& roots() const { return m_roots; }
    void setRoots(std::vector<std::shared_ptr<SidebarNode>> roots);

    // The row of `index`, or null for the top level.
    const SidebarNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(const SidebarNode& node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) override;

private:
    const std::vector<std::shared_ptr<SidebarNode>>& childrenOf(const QModelIndex& parent) const;

    DragAndDrop m_dragAndDrop;
    std::vector<std::shared_ptr<SidebarNode>> m_roots;
};
