/*
 * Checks how table nodes become a grid of placed cells and how that grid is written into a text
 * document of its own. The small builders nest JSON for a cell, a row and a table, and the grid
 * tests decode it straight to a node, so they need no renderer; cases about rendered text go
 * through the fixture instead. Places are read back from the grid's cells in document order, where
 * column -1 marks a cell that got no column. The last test follows one table from its attachment
 * character through the source maps to the Qt table inside.
 */
#include "ReaderRenderFixture.h"

#include "Reader/ReaderAttachmentCell.h"
#include "Reader/ReaderNode.h"
#include "Reader/ReaderTableGrid.h"
#include "Reader/ReaderTextFormat.h"

#include <QTextTable>
#include <gtest/gtest.h>

using namespace reader_fixture;

namespace {

// Leaves out the document wrapper, since the grid and its span reader take a bare node.
ReaderNode node(const QByteArray& json)
{
    return ReaderNode::decode(JSONObjectReader::fromBytes(json));
}

// Both arguments are spliced in unescaped: the attributes must be a whole JSON object, and the
// text must hold no quotes or backslashes.
QByteArray cell(const QByteArray& attributes = "{}", const char* text = "c")
{
    return R"({"tag": "td", "attributes": )" + attributes + R"(, "children": [{"tag": "text", "text": ")" + text + R"("}]})";
}

// The cells arrive already joined, so the caller writes the commas between them.
QByteArray row(const QByteArray& cells)
{
    return R"({"tag": "tr", "children": [)" + cells + "]}";
}

// Puts the rows inside a tbody, so the grid has to look through that section to find them.
QByteArray table(const QByteArray& rows)
{
    return R"({"tag": "table", "children": [{"tag": "tbody", "children": [)" + rows + "]}]}";
}

} // namespace

// Anything that is not a plain positive number counts as 1, including numbers with a space on
// either side, while a leading plus is accepted. Numbers above 100 are cut to 100. The
// twenty-digit value is too large for 64 bits and still gives 100, so overflow is treated as a
// large number and not as an unreadable one.
TEST(ReaderTableGrid, SpansAreReadStrictlyAndKeptToOneHundred)
{
    struct Case {
        const char* value;
        int span;
    };
    for (const Case& c : {
             Case { "0", 1 }, Case { "1", 1 }, Case { "-3", 1 }, Case { "abc", 1 }, Case { " 2", 1 }, Case { "2 ", 1 },
             Case { "+3", 3 }, Case { "150", 100 }, Case { "1000000000", 100 }, Case { "99999999999999999999", 100 } }) {
        const ReaderNode td = node(R"({"tag": "td", "attributes": {"colspan": ")" + QByteArray(c.value) + R"("}})");
        EXPECT_EQ(ReaderTableGrid::span(td, "colspan"), c.span) << c.value;
    }
}

// Huge spans once overflowed the column sum and made tables billions of columns wide.
TEST(ReaderTableGrid, HugeSpansAndWideRowsStayWithinTheColumnCap)
{
    // Each such cell is cut to the widest span allowed, so it takes that many columns and not a
    // billion.
    const QByteArray huge = R"({"colspan": "1000000000"})";
    // Spans as wide as allowed fill the row; the cells after them find no column left and keep
    // their text in the cell before them.
    const int filling = ReaderTableGrid::maxColumns / ReaderTableGrid::maxSpan;
    QByteArray spanned;
    // Two cells more than fit, so that both the first one without a column and one following it
    // are checked.
    for (int i = 0; i < filling + 2; ++i)
        spanned += (i ? "," : "") + cell(huge);
    const ReaderTableGrid spans(node(table(row(spanned))));
    EXPECT_EQ(spans.columnCount(), ReaderTableGrid::maxColumns);
    // Cells without a column stay in the list, because their text still has to be written
    // somewhere.
    ASSERT_EQ(spans.cells().size(), size_t(filling + 2));
    EXPECT_EQ(spans.cells()[0].columnSpan, ReaderTableGrid::maxSpan);
    // The last cell that fits starts one full span before the cap and ends exactly on it.
    EXPECT_EQ(spans.cells()[size_t(filling) - 1].column, ReaderTableGrid::maxColumns - ReaderTableGrid::maxSpan);
    EXPECT_EQ(spans.cells()[size_t(filling)].column, -1);
    EXPECT_EQ(spans.cells()[size_t(filling) + 1].column, -1);

    // A table of 150 columns keeps them all; a row past the cap gives its last cells none.
    for (const int cells : { 150, ReaderTableGrid::maxColumns + 50 }) {
        QByteArray many;
        for (int i = 0; i < cells; ++i)
            many += (i ? "," : "") + cell();
        const ReaderTableGrid wide(node(table(row(many))));
        // With 150 cells all are placed; in the second round the last 50 are not.
        const int placed = std::min(cells, ReaderTableGrid::maxColumns);
        EXPECT_EQ(wide.columnCount(), placed);
        EXPECT_EQ(wide.cells()[size_t(placed) - 1].column, placed - 1);
        // With 150 cells this index would be one past the end of the list.
        if (cells > placed) {
            EXPECT_EQ(wide.cells()[size_t(placed)].column, -1);
        }
    }

    // One cell short of a full row: "a" takes the last columns and "b" is the first cell to find
    // none.
    QByteArray joined;
    for (int i = 0; i < filling - 1; ++i)
        joined += cell(huge) + ",";
    const auto renderer = rendered(nodes(table(row(joined + cell(huge, "a") + "," + cell(huge, "b")))));
    ASSERT_EQ(renderer->attachments().size(), 1u);
    const QTextDocument& content = renderer->attachments()[0].tableRenderer->content();
    // rawText() keeps the characters Qt puts between table cells, so "a" and "b" with only a line
    // break between them must be two paragraphs of one cell.
    const QString text = rawText(content);
    EXPECT_TRUE(text.contains(u"a\nb")) << text.toStdString();
}

TEST(ReaderTableGrid, RowSpansPushLaterCellsRight)
{
    // The first cell holds column 0 through rows 0 to 2. Row 1 therefore starts at column 1 and
    // its second cell lands in column 2; row 2 has its single cell in column 1. After them come a
    // row with no children and a table that stands directly among the rows.
    const ReaderTableGrid grid(node(table(
        row(cell(R"({"rowspan": "3"})") + "," + cell()) + "," + row(cell() + "," + cell()) + "," + row(cell())
        + R"(, {"tag": "tr"}, {"tag": "table", "children": [)" + row(cell()) + "]}")));
    // Three filled rows and the childless one. The row inside the stray table adds neither to this
    // count nor to the cells.
    EXPECT_EQ(grid.rowCount(), 4);
    // The third column exists only because row 1 was pushed right; no row has more than two cells
    // of its own.
    EXPECT_EQ(grid.columnCount(), 3);
    struct Place {
        int row, column, rowSpan, columnSpan;
    };
    const std::vector<Place> expected = { { 0, 0, 3, 1 }, { 0, 1, 1, 1 }, { 1, 1, 1, 1 }, { 1, 2, 1, 1 }, { 2, 1, 1, 1 } };
    ASSERT_EQ(grid.cells().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& placed = grid.cells()[i];
        EXPECT_EQ((std::tuple(placed.row, placed.column, placed.rowSpan, placed.columnSpan)),
            (std::tuple(expected[i].row, expected[i].column, expected[i].rowSpan, expected[i].columnSpan))) << i;
    }
}

// A cell budget keeps the grid to the rows whose places fit in it, the first one always; the
// rows after it are counted but hold no cells.
TEST(ReaderTableGrid, CellBudgetPlacesOnlyTheFirstRows)
{
    struct Case {
        int rows;
        int columns;
        int budget;
        int placedRows;
    };
    // At 200 columns, 7 rows take 1400 places and an eighth would make 1600, over 1500. At 10
    // columns, 150 rows use up the budget exactly and are still allowed. In the last case the
    // first row alone needs 150 places against a budget of 50 and is placed all the same.
    for (const Case& c : { Case { 40, 200, 1500, 7 }, Case { 200, 10, 1500, 150 }, Case { 30, 10, 1500, 30 },
             Case { 5000, 1, 1500, 1500 }, Case { 3, 150, 50, 1 } }) {
        QByteArray cells;
        for (int i = 0; i < c.columns; ++i)
            cells += (i ? "," : "") + cell();
        QByteArray rows;
        for (int r = 0; r < c.rows; ++r)
            rows += (r ? "," : "") + row(cells);
        const ReaderNode tableNode = node(table(rows));
        const ReaderTableGrid grid(tableNode, c.budget);
        EXPECT_EQ(grid.rowCount(), c.rows) << c.rows << "x" << c.columns;
        EXPECT_EQ(grid.placedRowCount(), c.placedRows) << c.rows << "x" << c.columns;
        ASSERT_FALSE(grid.cells().empty());
        EXPECT_EQ(grid.cells().back().row, c.placedRows - 1) << c.rows << "x" << c.columns;
        // An exact multiple of the column count: a row is placed whole or not at all, never cut
        // where the budget runs out.
        EXPECT_EQ(grid.cells().size(), size_t(c.placedRows) * size_t(c.columns)) << c.rows << "x" << c.columns;
    }
}

TEST(ReaderTable, RendersIntoItsOwnDocumentBehindOneAttachment)
{
    // The start values are positions in the text: "before" at 0, "A" at 7 and "B" at 9. "N" has
    // none, so it maps to no source. The last table has a row but no cells.
    const NativeReaderDocument doc = document(R"({"text": "before A B", "children": [
        {"tag": "p", "children": [{"tag": "text", "text": "before", "start": 0}]},
        {"tag": "table", "children": [
            {"tag": "tr", "children": [{"tag": "th", "children": [{"tag": "text", "text": "A", "start": 7}]}, {"tag": "td"}]},
            {"tag": "tr", "children": [{"tag": "td", "attributes": {"colspan": "2"}, "children": [
                {"tag": "p", "children": [{"tag": "text", "text": "B", "start": 9}]},
                {"tag": "table", "children": [{"tag": "tr", "children": [{"tag": "td", "children": [{"tag": "text", "text": "N"}]}]}]}]}]}]},
        {"tag": "table", "children": [{"tag": "tr"}]}]})");
    const auto renderer = rendered(doc);
    const QTextDocument& content = renderer->content();
    // Only the table with rows becomes an attachment.
    EXPECT_EQ(rawText(content), QStringLiteral("before\n\uFFFC"));
    ASSERT_EQ(renderer->attachments().size(), 1u);
    const ReaderAttachment& attachment = renderer->attachments()[0];
    // The word takes units 0 to 5 and its paragraph end unit 6, which leaves 7 for the attachment
    // character.
    EXPECT_EQ(attachment.range, (TextRange { 7, 1 }));
    EXPECT_TRUE(attachment.fullWidth);
    EXPECT_TRUE(attachment.cell->isTable);
    EXPECT_EQ(attachment.cell->alt, QStringLiteral("Table"));
    ASSERT_TRUE(attachment.tableRenderer);
    const QTextCharFormat character = charFormatAt(content, 7);
    // The pointer must be to the very document the attachment's renderer holds, not to a copy, so
    // that code with only the outer text at hand can reach the table's text.
    EXPECT_EQ(character.property(ReaderTextProperty::tableText).value<QTextDocument*>(), &attachment.tableRenderer->content());
    // One character stands for the whole table, so it has no single source unit. Its range runs
    // from "A" at 7 to the end of "B" at 10, hence a length of 3.
    EXPECT_EQ(renderer->sourceMap().offsets[7], std::nullopt);
    EXPECT_EQ(renderer->sourceMap().embeddedRanges.at(7), (TextRange { 7, 3 }));
    EXPECT_EQ(renderer->sourceMap().sourceRange({ 6, 2 }), (TextRange { 7, 3 }));

    const NativeReaderRenderer& inner = *attachment.tableRenderer;
    const QTextDocument& tableText = inner.content();
    const QString text = rawText(tableText);
    // One entry for each UTF-16 unit, Qt's structure characters included; otherwise a text
    // position could not be used as an index here.
    EXPECT_EQ(qsizetype(inner.sourceMap().offsets.size()), text.size());
    const qsizetype a = text.indexOf(u'A');
    const qsizetype b = text.indexOf(u'B');
    // The inner map gives positions in the article's own source, not positions counted from the
    // start of the table.
    EXPECT_EQ(inner.sourceMap().offsets[size_t(a)], 7);
    EXPECT_EQ(inner.sourceMap().offsets[size_t(b)], 9);
    EXPECT_TRUE(text.contains(u'\u200B')); // the empty cell keeps a paragraph
    EXPECT_TRUE(text.contains(u'N')); // the nested table writes into the same text
    EXPECT_TRUE(inner.attachments().empty());

    // A header cell in the interface face; cells without indents at 1.5 line heights.
    EXPECT_EQ(charFormatAt(tableText, int(a)).font().weight(), QFont::Medium);
    EXPECT_DOUBLE_EQ(blockFormatAt(tableText, int(b)).leftMargin(), 0);
    EXPECT_DOUBLE_EQ(blockFormatAt(tableText, int(b)).lineHeight(), 21);

    // QTextCursor takes only a non-const document; nothing is written through it here.
    QTextCursor cursor(const_cast<QTextDocument*>(&tableText));
    cursor.setPosition(int(a));
    // Qt returns the innermost table around the position. "A" lies outside the nested table, so
    // this is the outer one.
    QTextTable* grid = cursor.currentTable();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->columns(), 2);
    EXPECT_EQ(grid->cellAt(1, 0).columnSpan(), 2);
    // Rows rule off the next one; the last of several has no rule.
    EXPECT_EQ(grid->cellAt(0, 0).format().toTableCellFormat().bottomBorder(), 1);
    // Row 1 is the last row, so it has no row below to be ruled off from.
    EXPECT_EQ(grid->cellAt(1, 0).format().toTableCellFormat().bottomBorder(), 0);
}
