/*
 * Works out the sizes of a table in an article column: textWidth() gives the width to lay the text
 * out at, sizeCells() fits pictures and players to that width, and space() reads the height of the
 * finished layout. space() therefore comes last, once the text has been laid out.
 */
#include "UI/Reader/ReaderTableLayout.h"

#include "Reader/NativeReaderRenderer.h"
#include "Reader/ReaderAttachmentCell.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>

namespace {

// Counts the columns of the first table directly under the root frame, or 1 if there is none, so
// callers can divide by it.
int columnCount(const QTextDocument& text)
{
    for (QTextFrame* frame : text.rootFrame()->childFrames()) {
        if (const auto* table = qobject_cast<QTextTable*>(frame))
            return std::max(table->columns(), 1);
    }
    return 1;
}

} // namespace

qreal ReaderTableLayout::textWidth(const QTextDocument& text, qreal column)
{
    return std::max({ column, qreal(658), qreal(105 * columnCount(text)) });
}

void ReaderTableLayout::sizeCells(const NativeReaderRenderer& table, qreal width)
{
    for (const ReaderAttachment& attachment : table.attachments())
        sizeCell(table, attachment, width);
}

bool ReaderTableLayout::sizeCell(const NativeReaderRenderer& table, const ReaderAttachment& attachment, qreal width)
{
    // With 8 columns and a width of 840 this is 840 / 8 - 21 = 84: a 400 by 200 picture becomes 84
    // by 42, while one 50 wide is not enlarged.
    const qreal largest = std::max(width / columnCount(table.content()) - 21, qreal(30));
    ReaderAttachmentCell& cell = *attachment.cell;
    const QImage& image = cell.loadedImage;
    const qreal cellWidth = image.isNull() ? largest : std::min(largest, qreal(image.width()));
    // The 16:9 slot stays only while no player height, audio or loaded picture decides otherwise.
    qreal height = cellWidth * 9 / 16;
    if (attachment.playerHeight)
        height = *attachment.playerHeight;
    else if (attachment.audio)
        height = 54;
    else if (!image.isNull())
        height = image.height() * cellWidth / std::max(image.width(), 1);
    const QSizeF size(cellWidth, height);
    if (cell.displaySize == size)
        return false;
    cell.displaySize = size;
    return true;
}

QSizeF ReaderTableLayout::space(const QTextDocument& text, qreal column, int scrollBarExtent)
{
    const int scroller = textWidth(text, column) > column ? scrollBarExtent : 0;
    return { column, std::ceil(text.size().height()) + scroller };
}
