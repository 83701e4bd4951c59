#pragma once

#include <cstddef>
#include <limits>
#include <vector>

struct ReaderNode;

// Where the cells of a "table" node go in a grid of rows and columns. Rows are the "tr" nodes
// below the table (not those of tables nested in it); cells are a row's "td" and "th"
// children, placed left to right past the columns that cells above still span.
//
// Spans are read from "colspan" and "rowspan" and kept to 1…maxSpan, and the grid is at most
// maxColumns wide, so that a page cannot make a table of absurd size. A cell that finds no
// free column left in its row has no place of its own: its text joins the cell before it.
//
// A cell budget keeps the grid to its first rows: a row is placed only while the places of
// the rows so far, that row included, stay within the budget (the first row always is). The
// rows after it are counted, never read.
class ReaderTableGrid {
public:
    static constexpr int maxSpan = 100;
    // As many columns as a table's cell budget places in its first row: the widest tables pages
    // publish keep every column, and only an absurd row has cells beyond the last.
    static constexpr int maxColumns = 800;

    struct Cell {
        const ReaderNode* node = nullptr;
        int row = 0;
        // -1: no place of its own (see above).
        int column = -1;
        int rowSpan = 1;
        int columnSpan = 1;
    };

    // `table` must outlive the grid.
    explicit ReaderTableGrid(const ReaderNode& table, int cellBudget = std::numeric_limits<int>::max());

    // Every row of the table, placed or not.
    int rowCount() const { return int(m_rowCount); }
    // The first rows, whose cells the grid holds.
    int placedRowCount() const { return m_placedRowCount; }
    int columnCount() const { return m_columnCount; }
    // Row by row, left to right: the order of their places in the grid.
    const std::vector<Cell>& cells() const { return m_cells; }

    // The span a "colspan" or "rowspan" value stands for: 1 when missing, unreadable or below
    // 2, else at most maxSpan.
    static int span(const ReaderNode& cell, const char* attribute);

private:
    static void collectRows(const ReaderNode& node, std::vector<const ReaderNode*>& rows);

    std::size_t m_rowCount = 0;
    int m_placedRowCount = 0;
    int m_columnCount = 1;
    std::vector<Cell> m_cells;
};
