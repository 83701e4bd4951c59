#include "Reader/ReaderTableGrid.h"

#include "Reader/ReaderNode.h"

#include <algorithm>

ReaderTableGrid::ReaderTableGrid(const ReaderNode& table)
{
    std::vector<const ReaderNode*> rows;
    for (const ReaderNode& child : table.children)
        collectRows(child, rows);
    m_rowCount = rows.size();
    // occupied[r][c]: a cell of an earlier row (or an earlier cell of row r) covers column c.
    std::vector<std::vector<bool>> occupied(m_rowCount, std::vector<bool>(maxColumns, false));
    for (size_t r = 0; r < rows.size(); ++r) {
        int c = 0;
        for (const ReaderNode& node : rows[r]->children) {
            if (node.tag != u"td" && node.tag != u"th")
                continue;
            while (c < maxColumns && occupied[r][size_t(c)])
                ++c;
            if (c >= maxColumns) {
                m_cells.push_back({ &node, int(r) });
                continue;
            }
            // A span stops at the grid's edge and at a column that a cell above still covers.
            int columnSpan = 1;
            const int wanted = span(node, "colspan");
            while (columnSpan < wanted && c + columnSpan < maxColumns && !occupied[r][size_t(c + columnSpan)])
                ++columnSpan;
            const int rowSpan = int(std::min<size_t>(size_t(span(node, "rowspan")), rows.size() - r));
            for (size_t below = r; below < r + size_t(rowSpan); ++below)
                std::fill_n(occupied[below].begin() + c, columnSpan, true);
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
