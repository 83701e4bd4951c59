#include "Reader/ReaderTableGrid.h"

#include "Reader/ReaderNode.h"

#include <algorithm>

ReaderTableGrid::ReaderTableGrid(const ReaderNode& table, int cellBudget)
{
    std::vector<const ReaderNode*> rows;
    for (const ReaderNode& child : table.children)
        collectRows(child, rows);
    m_rowCount = rows.size();
    // occupied[r][c]: a cell of an earlier row (or an earlier cell of row r) covers column c.
    // Rows get their record when a span or the walk first reaches them.
    std::vector<std::vector<bool>> occupied;
    const auto occupy = [&occupied](size_t row) -> std::vector<bool>& {
        if (occupied.size() <= row)
            occupied.resize(row + 1, std::vector<bool>(maxColumns, false));
        return occupied[row];
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        // Past the budget with one more row as wide as the rows so far: the rest is left out.
        if (r > 0 && qint64(r + 1) * m_columnCount > cellBudget)
            break;
        m_placedRowCount = int(r + 1);
        int c = 0;
        for (const ReaderNode& node : rows[r]->children) {
            if (node.tag != u"td" && node.tag != u"th")
                continue;
            while (c < maxColumns && occupy(r)[size_t(c)])
                ++c;
            if (c >= maxColumns) {
                m_cells.push_back({ &node, int(r) });
                continue;
            }
            // A span stops at the grid's edge and at a column that a cell above still covers.
            int columnSpan = 1;
            const int wanted = span(node, "colspan");
            while (columnSpan < wanted && c + columnSpan < maxColumns && !occupy(r)[size_t(c + columnSpan)])
                ++columnSpan;
            const int rowSpan = int(std::min<size_t>(size_t(span(node, "rowspan")), rows.size() - r));
            for (size_t below = r; below < r + size_t(rowSpan); ++below)
                std::fill_n(occupy(below).begin() + c, columnSpan, true);
            m_cells.push_back({ &node, int(r), c, rowSpan, columnSpan });
            c += columnSpan;
            m_columnCount = std::max(m_columnCount, c);
        }
    }
}

int ReaderTableGrid::span(const ReaderNode& cell, const char* attribute)
{
    const qint64 value = cell.integerAttribute(QString::fromLatin1(attribute)).value_or(1);
    return int(std::clamp<qint64>(value, 1, maxSpan));
}

void ReaderTableGrid::collectRows(const ReaderNode& node, std::vector<const ReaderNode*>& rows)
{
    if (node.tag == u"tr") {
        rows.push_back(&node);
        return;
    }
    if (node.tag == u"table")
        return;
    for (const ReaderNode& child : node.children)
        collectRows(child, rows);
}
