/*
 * Connects attachment characters to Qt's text layout: the character's format carries a shared
 * cell, which intrinsicSize() asks for a size and drawObject() asks to paint itself.
 */
#include "Reader/ReaderAttachmentHandler.h"

#include "Reader/ReaderAttachmentCell.h"
#include "Reader/ReaderTextFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <utility>

namespace {

// A format without the property gives a null pointer, which both callers check.
std::shared_ptr<ReaderAttachmentCell> cellOf(const QTextFormat& format)
{
    return format.property(ReaderTextProperty::attachmentCell).value<std::shared_ptr<ReaderAttachmentCell>>();
}

} // namespace

void ReaderAttachmentHandler::install(QTextDocument& document)
{
    document.documentLayout()->registerHandler(objectType, new ReaderAttachmentHandler(&document));
}

QSizeF ReaderAttachmentHandler::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    const auto cell = cellOf(format);
    if (!cell)
        return {};
    // The callback is taken out of the cell before it runs, so a size request made during the call
    // cannot start it again.
    if (cell->sizeWhenReached)
        std::exchange(cell->sizeWhenReached, {})(*cell);
    return cell->cellSize();
}

void ReaderAttachmentHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
    const QTextFormat& format)
{
    if (const auto cell = cellOf(format))
        cell->draw(*painter, rect);
}
