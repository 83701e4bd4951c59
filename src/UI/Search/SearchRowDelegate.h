#pragma once

#include "UI/Articles/RowImageStore.h"
#include "UI/Search/SearchResultCell.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <functional>

class SearchRowsModel;
class SearchTable;

// Draws and measures the rows of the search list: each content row through a result cell, the
// placeholders as grey blocks; the status row is a widget of its own. Heights are measured
// once per row and width with a cell that loads no pictures; only rows that are drawn ask for
// theirs.
class SearchRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using ReadCheck = std::function<bool(qint64 id)>;
    static constexpr double placeholderHeight = 148;
    static constexpr double statusHeight = 88;
    // The gap between rows.
    static constexpr int rowSpacing = 4;

    SearchRowDelegate(SearchTable& table, SearchRowsModel& model, ReadCheck isRead, ImageLoader* images = nullptr);

    // Sets `cell` up for the content row `row`.
    void configureCell(SearchResultCell& cell, int row) const;
    // The measured height of a content row at the list's width.
    double contentHeight(int row) const;
    // Forgets the measured heights: the rows were replaced.
    void forgetHeights() { m_heights.clear(); }
    // Forgets them when the width changed by more than a point; true when it did.
    bool widthChanged(double width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    double rowWidth() const;

    SearchTable& m_table;
    SearchRowsModel& m_model;
    ReadCheck m_isRead;
    mutable RowImageStore m_images;
    mutable SearchResultCell m_sizingCell;
    mutable QHash<int, double> m_heights;
    double m_previousWidth = 0;
};
