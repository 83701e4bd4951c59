/*
 * Measures text contrast from rendered pixels. A widget's window is grabbed, the text's rectangle
 * is converted to image pixels, and a count of the colours there yields the background first, then
 * the colour contrasting most with it.
 */
#include "support/TextContrast.h"

#include <QHash>
#include <QWidget>
#include <cmath>

namespace testing_support {

namespace {
// The weights add up to 1, so black gives 0 and white 1.
double luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}
} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // Taking the larger on top makes the argument order irrelevant: black and white give 1.05 /
    // 0.05 = 21 either way.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

PaintedText paintedText(const QImage& image, const QRect& area)
{
    // Clipping keeps pixel() within the image; if nothing remains, both colours come out black
    // with contrast 1.
    const QRect inside = area.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb commonest = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    }
    PaintedText painted { QColor(commonest), QColor(commonest) };
    // Starting at 1 leaves the text colour equal to the background when the area has a single
    // colour.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double contrast = contrastRatio(QColor(it.key()), painted.background);
        if (contrast > best) {
            best = contrast;
            painted.text = QColor(it.key());
        }
    }
    return painted;
}

PaintedText paintedText(const QWidget& textView)
{
    return paintedText(textView, textView.rect());
}

PaintedText paintedText(const QWidget& textView, const QRect& shown)
{
    const QWidget* window = textView.window();
    const QImage shot = const_cast<QWidget*>(window)->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QRect area(textView.mapTo(window, shown.topLeft()), shown.size());
    // The grab is in device pixels: at ratio 2, a 30x8 area at (10, 20) becomes 60x16 at (20, 40).
    const QRect pixels(QPoint(qRound(area.left() * ratio), qRound(area.top() * ratio)), area.size() * ratio);
    return paintedText(shot, pixels);
}

bool nearlyEqual(const QColor& a, const QColor& b, int tolerance)
{
    // Alpha is ignored.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace testing_support
