#pragma once

#include "UI/Sidebar/SidebarCellView.h"

#include <QCache>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <unordered_map>

class ImageLoader;
class QAbstractItemView;

// Draws the rows of a navigation list with SidebarCellViews. The host picks and configures
// the cell of each row in `cellFor` (usually with dequeue()); a row without a cell draws
// nothing. Cells are kept per identifier and reused for every row that asks for it; each
// paints its row straight onto the list, placed by a layout kept for rows that look alike.
class SidebarCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using CellFor = std::function<SidebarCellView*(SidebarCellDelegate& cells, const QModelIndex& index)>;

    static constexpr int defaultRowHeight = 28;
    static constexpr int horizontalInset = 8;
    // Layouts kept: more than the rows of a long list on a tall screen.
    static constexpr int layoutCacheSize = 4096;

    // Installs itself as `view`'s delegate. `images` absent: the shared image loader.
    SidebarCellDelegate(QAbstractItemView& view, CellFor cellFor, ImageLoader* images = nullptr);
    ~SidebarCellDelegate() override;

    // Every row is this tall; the sidebar's height unless the host sets another.
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height) { m_rowHeight = height; }

    // The cell kept under `identifier`, created on first use.
    SidebarCellView& dequeue(const QString& identifier);
    // The cell that `index` is drawn with, configured for it; null when it has none.
    SidebarCellView* cell(const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The tooltip of the row's cell, as plain text.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    QPointer<QAbstractItemView> m_view;
    CellFor m_cellFor;
    ImageLoader* m_images;
    int m_rowHeight = defaultRowHeight;
    std::unordered_map<QString, std::unique_ptr<SidebarCellView>> m_cells;
    // By the cells' layout keys: laying out a title measures its text.
    mutable QCache<QString, SidebarCellView::Layout> m_layouts { layoutCacheSize };
};
