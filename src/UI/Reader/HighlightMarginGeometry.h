#pragma once

#include <QPointF>
#include <QRectF>

// Where margin notes go for a text column whose left edge (the anchor) is at x: notes sit
// left of the column, as wide as the margin allows up to a limit, and are left out when the
// margin is too narrow for them to be read.
class HighlightMarginGeometry {
public:
    explicit HighlightMarginGeometry(qreal anchor);

    qreal anchor() const { return m_anchor; }
    qreal noteWidth() const;
    bool showsNotes() const { return noteWidth() >= minimumNoteWidth; }
    qreal noteLeft() const { return m_anchor - noteWidth() - noteGap; }
    // Where a note would stand, unstacked, beside a highlight whose first line is `firstLine`.
    QRectF unstackedNote(const QRectF& firstLine) const;

    // Whether `point` lies in the band that joins the left edge of `note` (its full height) to
    // the left edge of `highlight`'s bounding box (its full height).
    static bool bandContains(const QRectF& note, const QRectF& highlight, QPointF point);

    // The text column starts this far right of the text container's origin.
    static constexpr qreal columnInset = 35;
    static constexpr qreal minimumNoteWidth = 80;
    static constexpr qreal maximumNoteWidth = 160;
    // Space kept free left of the column before a note's room is counted.
    static constexpr qreal marginReserve = 76;
    // Between a note's right edge and the anchor.
    static constexpr qreal noteGap = 60;
    // Between one stacked note and the next.
    static constexpr qreal noteSpacing = 16;

private:
    qreal m_anchor;
};
