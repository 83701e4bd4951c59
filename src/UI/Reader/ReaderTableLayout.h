#pragma once

#include <QSizeF>

class NativeReaderRenderer;
struct ReaderAttachment;
class QTextDocument;

// How a table of an article is laid out in the article's column: at least 658 wide and 105 a
// column, scrolling sideways when that is wider than the column, its pictures and players
// sized to their cells.
class ReaderTableLayout {
public:
    // The width the table's text is laid out at in a column `column` wide.
    static qreal textWidth(const QTextDocument& text, qreal column);
    // Sizes the cells of the table's pictures and players for its text `width` wide.
    static void sizeCells(const NativeReaderRenderer& table, qreal width);
    // Sizes the cell of one of them; whether its size changed.
    static bool sizeCell(const NativeReaderRenderer& table, const ReaderAttachment& attachment, qreal width);
    // The space the laid-out table takes in the column: the column's width and the table's
    // height, with the scroll bar's when it scrolls sideways.
    static QSizeF space(const QTextDocument& text, qreal column, int scrollBarExtent);
};
