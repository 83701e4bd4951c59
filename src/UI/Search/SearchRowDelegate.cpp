/*
 * Joins the search model to the cells that draw it. The table asks sizeHint for a size, which
 * comes from the height cache, a fresh measurement or a guess; paint then lays the row out in
 * full, and where the guess was wrong it stores the real height and asks for another layout. Both
 * are const, so the cache, the sizing cell and the picture store are mutable.
 */
#include "UI/Search/SearchRowDelegate.h"

#include "Support/Theme.h"
#include "UI/Foundation/LoadingSkeletonView.h"
#include "UI/Search/SearchRowsModel.h"
#include "UI/Search/SearchTable.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

SearchRowDelegate::SearchRowDelegate(SearchTable& table, SearchRowsModel& model, ReadCheck isRead, ImageLoader* images)
    : QStyledItemDelegate(&table)
    , m_table(table)
    , m_model(model)
    , m_isRead(std::move(isRead))
    , m_images(images)
{
    // A picture arrives after its row was drawn. Only a repaint follows, not a new layout.
    connect(&m_images, &RowImageStore::loaded, this, [this] { m_table.viewport()->update(); });
}

void SearchRowDelegate::configureCell(SearchResultCell& cell, int row) const
{
    switch (m_model.kind(row)) {
    case SearchRowsModel::Kind::channel:
        cell.configure(m_model.channel(row));
        break;
    case SearchRowsModel::Kind::feed:
        cell.configure(m_model.feed(row));
        break;
    // Placeholder and status rows would land here too and index past the results, so callers pass
    // content rows only.
    default: {
        const ArticleSearchResult& result = m_model.result(row);
        // Without a read check every result counts as not read here.
        cell.configure(result, m_isRead && m_isRead(result.article.id));
        break;
    }
    }
}

double SearchRowDelegate::rowWidth() const
{
    return std::max(1, m_table.viewport()->width());
}

double SearchRowDelegate::contentHeight(int row) const
{
    if (const std::optional<double> known = m_heights.find(m_model, row))
        return *known;
    configureCell(m_sizingCell, row);
    const double height = m_sizingCell.arrange(rowWidth());
    m_heights.remember(m_model, row, height);
    m_lastHeight = height;
    return height;
}

int SearchRowDelegate::rowHeight(double height)
{
    // Rounds up so that no fraction is cut off: 96.4 takes 97 + 4 = 101. Layout and painting both
    // use this sum, which lets paint compare whole pixels.
    return int(std::ceil(height)) + rowSpacing;
}

double SearchRowDelegate::likelyHeight(int row) const
{
    if (row < rowsMeasuredAhead)
        return contentHeight(row);
    // The guess is not stored, so contentHeight still measures the row when asked for it.
    return m_heights.find(m_model, row).value_or(m_lastHeight);
}

bool SearchRowDelegate::widthChanged(double width)
{
    // Compares with the width at the last clearing, not at the last call, so small steps add up:
    // after 400, 401 keeps the heights and 402 clears them.
    if (std::abs(width - m_previousWidth) <= 1)
        return false;
    m_previousWidth = width;
    m_heights.clear();
    return true;
}

QSize SearchRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    double height = statusHeight;
    switch (m_model.kind(index.row())) {
    case SearchRowsModel::Kind::placeholder:
        height = placeholderHeight;
        break;
    case SearchRowsModel::Kind::status:
        break;
    default:
        height = likelyHeight(index.row());
        break;
    }
    return QSize(int(rowWidth()), rowHeight(height));
}

void SearchRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    // Leaves the gap at the bottom out of the background, the blocks and the cell.
    const QRect rect = option.rect.adjusted(0, 0, 0, -rowSpacing);
    const SearchRowsModel::Kind kind = m_model.kind(row);
    const bool interactive = row < m_model.contentCount();
    m_table.paintRowBackground(*painter, rect, row, interactive);
    if (kind == SearchRowsModel::Kind::placeholder) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor fill = Theme::gray(3).resolve(option.palette);
        for (const QRectF& block : LoadingSkeletonView::blocks(LoadingSkeletonView::Style::search, rect.size())) {
            QPainterPath path;
            path.addRoundedRect(block.translated(rect.topLeft()), 4, 4);
            painter->fillPath(path, fill);
        }
        painter->restore();
        return;
    }
    if (!interactive)
        return;
    SearchResultCell cell;
    configureCell(cell, row);
    const double height = cell.arrange(rect.width());
    // A guess of 148 reserves 152; a cell measured at 96.4 needs 101, so the row is laid out
    // again. With the height stored, the next layout at this width reserves 101 and the request
    // does not repeat.
    if (option.rect.height() != rowHeight(height)) {
        // Laid out with a guess: the list makes room for the measured height.
        m_heights.remember(m_model, row, height);
        m_lastHeight = height;
        m_table.relayoutSoon();
    }
    cell.paint(*painter, rect.topLeft(), option.palette, &m_images);
}
