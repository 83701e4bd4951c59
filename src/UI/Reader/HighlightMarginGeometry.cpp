/*
 * Derives note positions from the x of the text column's left edge, and tests whether a point lies
 * between a note and its highlight.
 */
#include "UI/Reader/HighlightMarginGeometry.h"

#include <algorithm>

HighlightMarginGeometry::HighlightMarginGeometry(qreal anchor)
    : m_anchor(anchor)
{
}

qreal HighlightMarginGeometry::noteWidth() const
{
    // An anchor of 200 leaves 124; from 236 on the maximum of 160 applies.
    return std::min(m_anchor - marginReserve, maximumNoteWidth);
}

QRectF HighlightMarginGeometry::unstackedNote(const QRectF& firstLine) const
{
    return QRectF(noteLeft(), firstLine.top(), noteWidth(), firstLine.height());
}

bool HighlightMarginGeometry::bandContains(const QRectF& note, const QRectF& highlight, QPointF point)
{
    if (!(note.left() <= point.x() && point.x() < highlight.left()))
        return false;
    // Runs from 0 at the note to 1 at the highlight; the check above keeps the divisor positive.
    // Tops of 100 and 200 give 150 halfway.
    const qreal t = (point.x() - note.left()) / (highlight.left() - note.left());
    const qreal top = note.top() + (highlight.top() - note.top()) * t;
    const qreal bottom = note.bottom() + (highlight.bottom() - note.bottom()) * t;
    return top <= point.y() && point.y() <= bottom;
}
