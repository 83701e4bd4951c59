#pragma once

#include "UI/MainWindow/FeedFilterRow.h"

#include <QAbstractListModel>
#include <functional>
#include <vector>

// The rows of the feed filter pane as a list model. What may be dragged and dropped is the
// pane's decision: the model hands each question to it.
class FeedFilterRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct DragAndDrop {
        // The data of a drag starting at `row`; null when the row cannot be dragged.
        std::function<QMimeData*(int row)> dragData;
        // `row` is where the drop would insert, 0 to rowCount().
        std::function<bool(const QMimeData& data, int row)> canDrop;
        std::function<bool(const QMimeData& data, int row)> drop;
    };

    explicit FeedFilterRowModel(DragAndDrop dragAndDrop, QObject* parent = nullptr);

    const std::vector<FeedFilterRow>& rows() const { return m_rows; }
    void setRows(std::vector<FeedFilterRow> rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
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
    // A drop onto a row goes above it; one past the end goes after the last row.
    int insertionRow(int row, const QModelIndex& parent) const;

    DragAndDrop m_dragAndDrop;
    std::vector<FeedFilterRow> m_rows;
};
