// The attachment characters and tables of reader text.
#include "Reader/NativeReaderRenderer.h"

#include "Reader/ReaderAttachmentCell.h"
#include "Reader/ReaderAttachmentHandler.h"
#include "Reader/ReaderNode.h"
#include "Reader/ReaderTableGrid.h"
#include "Support/Theme.h"

#include <QFontMetricsF>
#include <QPalette>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>

// A table at depth 0 gets a renderer of its own and stands in this text as one attachment
// character. One inside a table cell is written straight into the text being filled, as a nested
// text table. The caption goes first in both cases, so it belongs to the surrounding text and not
// to the attachment.
void NativeReaderRenderer::renderTableNode(const ReaderNode& node, const ReaderTextStyle& style, bool mapped)
{
    newline(style);
    renderTableCaption(node, style, mapped);
    if (style.tableDepth > 0) {
        renderTable(node, style, mapped);
        return;
    }
    auto table = std::make_shared<NativeReaderRenderer>(m_palette);
    table->renderTable(node, style, mapped);
    table->finish();
    // renderTable writes nothing for a table without cells, and then no attachment is placed; a
    // caption already written above stays.
    if (table->content().isEmpty())
        return;
    // Read before attachment() moves the write position on, so it is the position of the
    // attachment character itself. If the next position is 120, the character lands at 120 and
    // embeddedRanges[120] tells which part of the source the table covers.
    const qint64 location = m_buffer.nextWritePosition();
    AttachmentRequest request;
    request.alt = QStringLiteral("Table");
    request.fullWidth = true;
    request.tableRenderer = table;
    request.paragraph = ReaderTextFormat::paragraphOf(0, 0, -ReaderTextFormat::columnInset, 26.16, 7, 21);
    attachment(request);
    // Takes the whole of the table's own map. A table with no mapped text yields no range and gets
    // no entry.
    const qint64 length = qint64(table->sourceMap().offsets.size());
    if (const auto covered = table->sourceMap().sourceRange({ 0, length }))
        m_sourceMap.embeddedRanges[location] = *covered;
}

void NativeReaderRenderer::renderTableCaption(const ReaderNode& table, const ReaderTextStyle& style, bool mapped)
{
    ReaderTextStyle caption = style;
    caption.caption = true;
    caption.italic = true;
    caption.size = 14;
    const qint64 start = m_buffer.nextWritePosition();
    for (const ReaderNode& child : table.children) {
        if (child.tag != u"caption")
            continue;
        for (const ReaderNode& part : child.children)
            render(part, caption, mapped);
        newline(caption);
    }
    // Without a caption the last paragraph is that of the text before the table, whose margin must
    // stay as it is.
    if (m_buffer.position() > start) {
        QTextBlockFormat last = m_buffer.lastParagraph();
        last.setBottomMargin(ReaderTextFormat::captionSpacingAfter(caption));
        m_buffer.setLastParagraph(last);
    }
}

void NativeReaderRenderer::renderTable(const ReaderNode& node, const ReaderTextStyle& style, bool mapped)
{
    // Only the rows shown are read: a table of many rows costs no more than its budget.
    const ReaderTableGrid grid(node, tableCellBudget);
    if (grid.cells().empty())
        return;
    QTextTableFormat format;
    format.setBorderCollapse(true);
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    const int rows = grid.placedRowCount();
    // Nested tables run through the same renderer and would overwrite the outer count. With 500
    // rows of which 200 are placed, the count is 300.
    if (style.tableDepth == 0)
        m_hiddenTableRows = grid.rowCount() - rows;
    QTextTable* table = m_buffer.insertTable(rows, grid.columnCount(), format);
    // Cells are merged before any is filled, so that text is written into the final cells. The row
    // span is cut at the last placed row: in a table of 10 rows, a cell in row 8 spanning 5 merges
    // min(5, 10 - 8) = 2 rows.
    for (const ReaderTableGrid::Cell& cell : grid.cells()) {
        if (cell.row < rows && cell.column >= 0 && (cell.rowSpan > 1 || cell.columnSpan > 1))
            table->mergeCells(cell.row, cell.column, std::min(cell.rowSpan, rows - cell.row), cell.columnSpan);
    }
    // A cell whose span ends on this row gets no bottom border. With 5 rows this is 4, so a cell
    // in row 3 spanning 2 ends at 3 + 2 - 1 = 4 and has none. A table of one row keeps its border,
    // as this is then 0.
    const int lastRow = rows - 1;
    for (const ReaderTableGrid::Cell& cell : grid.cells()) {
        // Stopping at the first cell beyond the placed rows relies on the grid listing its cells
        // in row order.
        if (cell.row >= rows)
            break;
        ReaderTextStyle cellStyle = style;
        // Makes renderTableNode nest a table found in this cell instead of giving it an
        // attachment.
        cellStyle.tableDepth += 1;
        // Lists in a cell are indented from the cell, not from the lists around the table.
        cellStyle.depth = 0;
        cellStyle.size = 14;
        cellStyle.tableHeader = cell.node->tag == u"th";
        // A cell with a negative column has no table cell to move to: its content is written on
        // from where the write position already stands.
        if (cell.column >= 0) {
            QTextTableCell tableCell = table->cellAt(cell.row, cell.column);
            QTextTableCellFormat cellFormat;
            cellFormat.setTopPadding(7);
            cellFormat.setBottomPadding(7);
            cellFormat.setLeftPadding(10.5);
            cellFormat.setRightPadding(10.5);
            cellFormat.setVerticalAlignment(QTextCharFormat::AlignTop);
            // Rows rule off the next one; the last of several has nothing below it.
            cellFormat.setBottomBorder(lastRow > 0 && cell.row + cell.rowSpan - 1 == lastRow ? 0 : 1);
            ReaderTextFormat::setGray(cellFormat, ReaderTextProperty::bottomBorderGray, 4, m_palette);
            cellFormat.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            tableCell.setFormat(cellFormat);
            m_buffer.moveTo(tableCell.firstPosition());
        }
        const qint64 start = m_buffer.nextWritePosition();
        for (const ReaderNode& child : cell.node->children)
            render(child, cellStyle, mapped);
        // A cell that rendered nothing gets a zero-width space, so it still holds a character in
        // the cell's own text format.
        if (m_buffer.position() == start)
            append(QStringLiteral("\u200B"), m_formats.of(cellStyle));
        newline(cellStyle);
    }
    // The last position of the table is still inside it; one further is the first place after it.
    // Without this step, later text would go on in a cell.
    m_buffer.moveTo(table->lastPosition() + 1);
}

void NativeReaderRenderer::attachment(const AttachmentRequest& request)
{
    auto cell = std::make_shared<ReaderAttachmentCell>();
    cell->alt = request.alt;
    cell->isIcon = request.icon;
    cell->isMedia = request.media;
    cell->isRule = request.rule;
    cell->isTable = request.tableRenderer != nullptr;
    if (request.icon) {
        cell->displaySize = { 14, 14 };
        // Half the difference between the capitals' height and the icon's 14 centres the icon on
        // the capitals: a cap height of 9 gives -2.5.
        cell->baselineOffset = (QFontMetricsF(Theme::ui(12.25)).capHeight() - 14) * 0.5;
    }
    const qreal inset = ReaderTextFormat::columnInset;
    QTextBlockFormat paragraph = request.paragraph.value_or(
        ReaderTextFormat::paragraphOf(request.fullWidth ? 0 : inset, request.fullWidth ? 0 : inset, -inset, 26.16, 0, 28));
    // Only pictures get this extra space: 21 above unless full width, and 14 below unless a
    // caption follows, which should stay close.
    if (!cell->isTable && !request.media && !request.rule && !request.icon) {
        if (!request.fullWidth)
            paragraph.setTopMargin(paragraph.topMargin() + 21);
        if (!request.hasCaption)
            paragraph.setBottomMargin(paragraph.bottomMargin() + 14);
    }
    // Overrules the right margin of a paragraph given in the request too, as for tables.
    if (request.fullWidth)
        paragraph.setRightMargin(0);
    // A cell's line is as tall as the cell: a fixed line height would leave it one line of text
    // high, with the cell standing up over the text before it.
    if (!request.icon)
        ReaderTextFormat::setLineHeight(paragraph, 0);
    QTextCharFormat extra;
    if (request.icon)
        extra.setFont(Theme::ui(12.25), QTextCharFormat::FontPropertiesAll);
    // A plain pointer to the table's text. It stays valid because the record below shares
    // ownership of the renderer that owns the text.
    if (request.tableRenderer)
        extra.setProperty(ReaderTextProperty::tableText, QVariant::fromValue(&request.tableRenderer->content()));
    ReaderAttachment record;
    record.url = request.url;
    record.fullWidth = request.fullWidth;
    record.media = request.media;
    record.audio = request.audio;
    record.playerHTML = request.playerHTML;
    record.playerHeight = request.playerHeight;
    record.tableRenderer = request.tableRenderer;
    // An icon stands in a line of text, so its paragraph is left open.
    placeAttachment(cell, paragraph, std::move(record), extra, !request.icon);
}

void NativeReaderRenderer::placeAttachment(const std::shared_ptr<ReaderAttachmentCell>& cell,
    const QTextBlockFormat& paragraph, ReaderAttachment record, const QTextCharFormat& extra, bool lineBreak)
{
    QTextCharFormat format = extra;
    format.setObjectType(ReaderAttachmentHandler::objectType);
    format.setProperty(ReaderTextProperty::attachmentCell, QVariant::fromValue(cell));
    format.setToolTip(cell->alt);
    // Must be read before appendObject moves the write position; an attachment is one character
    // long.
    record.range = { m_buffer.nextWritePosition(), 1 };
    // The record and the character's format share one cell, so a change to it shows through both.
    record.cell = cell;
    m_buffer.appendObject(format, paragraph);
    m_attachments.push_back(std::move(record));
    // The break takes the same paragraph format but a blank character format, so the attachment's
    // properties do not run on into it.
    if (lineBreak)
        m_buffer.lineBreak({ QTextCharFormat(), paragraph });
}
