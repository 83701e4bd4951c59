#pragma once

#include "Reader/TextRange.h"

#include <QRectF>
#include <optional>
#include <vector>

class QWidget;

// What the margin annotations of the native reader need from a text view: where the text
// lies, which part of it the person sees, whether something is selected, and a way to hand
// back dimming and the person's choices. The text view owns its annotations.
class HighlightAnnotationTextView {
public:
    virtual ~HighlightAnnotationTextView() = default;

    // The widget the tabs and notes are children of; every rectangle below is in its
    // coordinates.
    virtual QWidget* annotationHost() = 0;
    // The part of the host the person sees now.
    virtual QRectF annotationVisibleRect() const = 0;
    // The line boxes of `ranges` of the view's text, unclipped, in the host's coordinates.
    virtual std::vector<QRectF> annotationTextRects(const std::vector<TextRange>& ranges) const = 0;
    // The x of the text container's origin; the text column starts 35 further right.
    virtual qreal textContainerOriginX() const = 0;
    virtual bool hasNonEmptySelection() const = 0;

    virtual const std::vector<TextRange>& dimmedHighlightRanges() const = 0;
    // Replaces the ranges painted faded and redraws.
    virtual void setDimmedHighlightRanges(std::vector<TextRange> ranges) = 0;

    virtual void revealHighlight(qint64 id) = 0;
    virtual void readHighlightNote(qint64 id) = 0;
    virtual void highlightSelected(std::optional<qint64> id) = 0;
};
