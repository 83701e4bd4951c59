/*
 * Paints a mock browser window in which a toolbar button is pressed and a toast then appears. Each
 * frame is drawn afresh from the given moment: the still window first, then the button's shade and
 * icon, then the toast on top. Three keyframe tracks turn the moment into scale and opacity, so no
 * animation state is kept between frames.
 */
#include "UI/Collections/BookmarkBrowserPreview.h"

#include "Support/DynamicColor.h"
#include "Support/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

// The window's controls speak in the desktop's own font.
QFont browserSystemFont(int size, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

// Draws in `frame`'s own units from its top-left corner, scaled by `scale` about its centre and
// moved by `lift` units.
void enterFrame(QPainter& painter, const QRectF& frame, double scale, double lift = 0)
{
    // The last transform acts first on what is drawn: the frame's centre goes to the origin, is
    // scaled there and is then moved into place. For the 21 by 21 button frame at (386, 33) and
    // scale 0.88, the corner lands at 396.5 - 9.24 = 387.26 across and 34.26 down. The painter
    // stays changed, so callers save and restore it.
    painter.translate(frame.center() + QPointF(0, lift));
    painter.scale(scale, scale);
    painter.translate(-frame.width() / 2, -frame.height() / 2);
}

} // namespace

// Each track lists its values, then the moments they belong to, up to 8, the end of the demo. The
// press starts at 0.55 and is deepest at 0.67, with the button at 0.88 of its size and the shade
// at 0.8. The button is back at full size at 0.79 and the shade gone at 0.91; the toast starts at
// 0.95 and is complete at 1.15.
BookmarkBrowserPreview::BookmarkBrowserPreview(QWidget* parent)
    : AnimatedCollectionIllustration(parent)
    , m_buttonScale({ 1, 1, 0.88, 1, 1 }, { 0, 0.55, 0.67, 0.79, 8 })
    , m_shade({ 0, 0, 0.8, 0, 0 }, { 0, 0.55, 0.67, 0.91, 8 })
    , m_toast({ 0, 0, 1, 1 }, { 0, 0.95, 1.15, 8 })
{
}

void BookmarkBrowserPreview::paintScene(QPainter& painter, double seconds)
{
    paintBrowser(painter);
    const QPalette& colors = palette();

    if (const double shade = m_shade.valueAt(seconds); shade > 0) {
        painter.save();
        painter.setOpacity(shade);
        fill(painter, buttonFrame, Theme::gray(5).resolve(colors), 4);
        painter.restore();
    }

    painter.save();
    enterFrame(painter, buttonFrame, m_buttonScale.valueAt(seconds));
    // Centred in the 21-unit frame: 5 + 11 + 5.
    icon(painter, AppIcon::quenlark, QRectF(5, 5, 11, 11), Theme::gray(12).resolve(colors));
    painter.restore();

    // The toast fades in while it grows to full size and settles four units up; with motion
    // reduced it only fades in.
    if (const double toast = m_toast.valueAt(seconds); toast > 0) {
        // At a toast value of 0.5 the scale is 0.985 and the frame sits 2 units above its final
        // place; at 1 both offsets are gone. With motion reduced the moment is 8, so the value is
        // 1 and reducedFade() alone sets the opacity.
        painter.save();
        painter.setOpacity(toast * reducedFade());
        enterFrame(painter, toastFrame, 0.97 + 0.03 * toast, -4 * (1 - toast));
        paintToast(painter);
        painter.restore();
    }
}

void BookmarkBrowserPreview::paintBrowser(QPainter& painter) const
{
    const QPalette& colors = palette();
    const bool dark = DynamicColor::isDark(colors);
    const auto gray = [&colors](int step) { return Theme::gray(step).resolve(colors); };
    const QFont tabFont = Theme::ui(8);

    // One unit larger than the body on each side, so it shows as a thin outline around it.
    fill(painter, QRectF(6, 4, 448, 294), dark ? QColor(0x31, 0x31, 0x31) : QColor(0, 0, 0, 31), 13);
    const QRectF body(7, 5, 446, 292);
    fill(painter, body, gray(1), 12);
    // The strips below have square corners; the clip rounds them off with the window.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(body, 12, 12);
    painter.setClipPath(clip);

    // Tabs.
    fill(painter, QRectF(7, 5, 446, 24.5), gray(4), 0);
    // The tab reaches down to 34, past the end of its strip at 29.5. The toolbar, painted later in
    // the same colour, covers its lower rounded corners, so the two look joined.
    fill(painter, QRectF(20, 11, 140, 23), gray(1), 5);
    text(painter, tr("An interesting article"), QPointF(27, 15), tabFont, gray(11));
    icon(painter, AppIcon::close, QRectF(145, 17, 9, 9), gray(11));
    icon(painter, AppIcon::plus, QRectF(169, 16, 10, 10), gray(11));

    // Toolbar: the address, the bookmark star, the extensions; the Quenlark button is a part.
    fill(painter, QRectF(7, 29.5, 446, 28), gray(1), 0);
    // The address field ends at 376 and the puzzle icon starts at 419, which leaves room for the
    // button at 386 to 407.
    fill(painter, QRectF(20, 35, 356, 17.5), gray(3), 9);
    icon(painter, AppIcon::lock, QRectF(27, 39, 9, 9), gray(11));
    text(painter, QStringLiteral("quiet-harbour.example/essays/an-interesting-article"), QPointF(41, 38), tabFont, gray(11));
    icon(painter, AppIcon::star, QRectF(357, 38, 11, 11), gray(11));
    icon(painter, AppIcon::puzzle, QRectF(419, 37, 13, 13), gray(11));
    fill(painter, QRectF(7, 57.5, 446, 1), gray(4), 0);

    // The article.
    text(painter, tr("An interesting article"), QPointF(24, 129), Theme::serif(18.2), gray(12));
    fill(painter, QRectF(24, 157, 412, 1), gray(6), 0);
    fill(painter, QRectF(24, 169, 35, 3.5), gray(6), 2);
    fill(painter, QRectF(66, 169, 17.5, 3.5), dark ? QColor(0x20, 0x5d, 0x9e) : QColor(0x8e, 0xc8, 0xf6), 2);
    // One width for each of the eight lines drawn below, so the list and the loop's bound must
    // change together. The widest ends at 24 + 412 = 436, level with the rule above; the last line
    // starts at 186 + 84 = 270.
    const qreal widths[] = { 412, 378, 309, 402, 356, 412, 385, 286 };
    for (int line = 0; line < 8; ++line)
        fill(painter, QRectF(24, 186 + 12 * line, widths[line], 5), gray(4), 2.5);
    painter.restore();
}

// Dark in both appearances, as the browser draws its own notices.
void BookmarkBrowserPreview::paintToast(QPainter& painter) const
{
    // The inner panel leaves one unit of this lighter colour as a rim.
    fill(painter, QRectF(0, 0, 168, 45), QColor(0x31, 0x31, 0x31), 14);
    fill(painter, QRectF(1, 1, 166, 43), QColor(0x22, 0x22, 0x22), 13);
    icon(painter, AppIcon::check, QRectF(11, 12, 12, 12), QColor(0x33, 0xb0, 0x74));
    text(painter, tr("Saved to bookmarks"), QPointF(30, 10), browserSystemFont(9, QFont::Medium), QColor(0xee, 0xee, 0xee));
    text(painter, tr("View in Quenlark"), QPointF(30, 25), browserSystemFont(8, QFont::Normal), QColor(0xb4, 0xb4, 0xb4));
    fill(painter, QRectF(30, 36, 58, 0.5), QColor(0x60, 0x60, 0x60), 0);
    icon(painter, AppIcon::close, QRectF(151, 11, 10, 10), QColor(0xb4, 0xb4, 0xb4));
}
