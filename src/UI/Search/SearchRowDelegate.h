#pragma once

#include "UI/Articles/RowImageStore.h"
#include "UI/Search/SearchResultCell.h"
#include "UI/Search/SearchRowHeights.h"

#include <QStyledItemDelegate>
#include <functional>

class SearchRowsModel;
class SearchTable;

// Draws and measures the rows of the search list: each content row through a result cell, the
// placeholders as grey blocks; the status row is a widget of its own. A row is measured once
// per item and width, with a cell that loads no pictures. Laying the list out measures only the
// rows at its top, which show first; the others take the height last measured until they are
// drawn, which measures them and lays the list out again, so thousands of matches cost only
// what is seen.
class SearchRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using ReadCheck = std::function<bool(qint64 id)>;
    static constexpr double placeholderHeight = 148;
    static constexpr double statusHeight = 88;
    // The gap between rows.
    static constexpr int rowSpacing = 4;
    // The rows measured whenever the list is laid out: more than fill the list's height.
    static constexpr int rowsMeasuredAhead = 8;

    SearchRowDelegate(SearchTable& table, SearchRowsModel& model, ReadCheck isRead, ImageLoader* images = nullptr);

    // Sets `cell` up for the content row `row`.
    void configureCell(SearchResultCell& cell, int row) const;
    // The measured height of a content row at the list's width.
    double contentHeight(int row) const;
    // The height a row takes in the list for a cell `height` high, the gap included.
    static int rowHeight(double height);
    // The pictures of the rows drawn, let go when a new search replaces the results.
    RowImageStore& images() { return m_images; }
    // Forgets the measured heights when the width changed by more than a point; true when it did.
    bool widthChanged(double width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    double rowWidth() const;
    // The measured height of a content row, or the last one measured when it has none yet.
    double likelyHeight(int row) const;

    SearchTable& m_table;
    SearchRowsModel& m_model;
    ReadCheck m_isRead;
    mutable RowImageStore m_images;
    mutable SearchResultCell m_sizingCell;
    mutable SearchRowHeights m_heights;
    mutable double m_lastHeight = placeholderHeight;
    double m_previousWidth = 0;
};
