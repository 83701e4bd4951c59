#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QWidget;

namespace testing_support {

// WCAG 2 contrast ratio of two opaque colours, from 1 (equal) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// A text as painted: its background is the commonest colour of the text's area, its colour the
// pixel of that area that stands out most from the background (the core of a glyph stroke).
struct PaintedText {
    QColor text;
    QColor background;
    double contrast() const { return contrastRatio(text, background); }
};

PaintedText paintedText(const QImage& image, const QRect& area);
// `textView` as its window paints it now: the window is grabbed, so that the backgrounds of
// every widget under the text count.
PaintedText paintedText(const QWidget& textView);
// The text that `textView` paints in `area`, in its own coordinates, such as one row of a list.
PaintedText paintedText(const QWidget& textView, const QRect& area);

// Whether two colours differ by at most `tolerance` in each channel.
bool nearlyEqual(const QColor& a, const QColor& b, int tolerance = 3);

} // namespace testing_support
