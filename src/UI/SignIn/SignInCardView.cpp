/*
 * Paints a rounded face with a thin border and a soft shadow that falls mostly below it. The
 * shadow is rendered into an image kept between paints, while border and face are filled afresh on
 * top each time. The shadow margins decide where the face lies, and both the shadow and the fills
 * start from that rectangle.
 */
#include "UI/SignIn/SignInCardView.h"

#include "Support/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
QPainterPath cardShape(const QRectF& bounds, double radius)
{
    QPainterPath path;
    path.addRoundedRect(bounds, radius, radius);
    return path;
}
} // namespace

SignInCardView::SignInCardView(QWidget* parent)
    : QWidget(parent)
{
}

QMargins SignInCardView::shadowMargins()
{
    const int spread = int(shadowRadius);
    // With radius 36 and offset 16 this leaves 36 at each side, 20 above and 52 below.
    return QMargins(spread, spread - int(shadowOffset), spread, spread + int(shadowOffset));
}

double SignInCardView::shadowOpacity() const
{
    return DynamicColor::isDark(palette()) ? 0.5 : 0.14;
}

void SignInCardView::paintEvent(QPaintEvent*)
{
    const qreal scale = devicePixelRatioF();
    const double opacity = shadowOpacity();
    // Dark and light give different opacities, so comparing the opacity also catches a change of
    // appearance.
    if (m_shadow.size() != size() * scale || m_shadowRenderedOpacity != opacity) {
        // A soft fall-off: rounded outlines of the face, each wider and fainter than the last.
        m_shadowRenderedOpacity = opacity;
        m_shadow = QImage(size() * scale, QImage::Format_ARGB32_Premultiplied);
        m_shadow.setDevicePixelRatio(scale);
        m_shadow.fill(Qt::transparent);
        QPainter shadow(&m_shadow);
        shadow.setRenderHint(QPainter::Antialiasing);
        shadow.setPen(Qt::NoPen);
        const QRectF base = QRectF(face()).translated(0, shadowOffset);
        constexpr int steps = 18;
        // The translucent outlines overlap, so darkness builds up towards the face: step 18
        // reaches 18 points beyond it, step 1 only one.
        for (int step = steps; step >= 1; --step) {
            const double spread = shadowRadius * step / steps;
            const double weight = 1.0 - double(step) / (steps + 1);
            shadow.setBrush(QColor(0, 0, 0, int(255 * opacity * weight * 2.2 / steps)));
            shadow.drawPath(cardShape(base.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2), cornerRadius + spread / 2));
        }
    }
    const bool dark = DynamicColor::isDark(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QPointF(0, 0), m_shadow);
    const QRectF bounds(face());
    // The border is what stays visible of this fill once the face, inset by one point, covers the
    // rest.
    painter.fillPath(cardShape(bounds, cornerRadius), dark ? Theme::gray(5).resolve(true) : QColor(0, 0, 0, 23));
    painter.fillPath(cardShape(bounds.adjusted(1, 1, -1, -1), cornerRadius - 1),
        dark ? Theme::gray(2).resolve(true) : Theme::appBackground().resolve(false));
}
