/*
 * Lays a translucent veil of the background colour over whatever lies beneath. Three fills are
 * blended into an image at device resolution, which is rebuilt when the pixel size or the
 * appearance changes. Other paints copy just the exposed part of it.
 */
#include "UI/SignIn/SignInScrimView.h"

#include "Support/Theme.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

namespace {
QColor scrimAt(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}
} // namespace

SignInScrimView::SignInScrimView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SignInScrimView::paintEvent(QPaintEvent* event)
{
    const bool dark = DynamicColor::isDark(palette());
    const qreal scale = devicePixelRatioF();
    if (m_rendered.size() != size() * scale || m_renderedDark != dark) {
        m_renderedDark = dark;
        m_rendered = QImage(size() * scale, QImage::Format_ARGB32_Premultiplied);
        m_rendered.setDevicePixelRatio(scale);
        m_rendered.fill(Qt::transparent);
        const QColor background = Theme::signInBackground().resolve(dark);
        const QRectF bounds(rect());
        QPainter painter(&m_rendered);
        painter.fillRect(bounds, scrimAt(background, 0.5));
        // The fills add up: in the middle 0.92 over 0.5 covers about 0.96, and past the radius
        // only the even 0.5 remains. A 1200 by 800 view gets a radius of 504.
        QRadialGradient centre(bounds.center(), 0.42 * std::max(bounds.width(), bounds.height()));
        centre.setColorAt(0, scrimAt(background, 0.92));
        centre.setColorAt(0.55, scrimAt(background, 0.6));
        centre.setColorAt(1, scrimAt(background, 0));
        painter.fillRect(bounds, centre);
        QLinearGradient top(0, 0, 0, 72);
        top.setColorAt(0, scrimAt(background, 0.85));
        top.setColorAt(1, scrimAt(background, 0));
        painter.fillRect(QRectF(0, 0, bounds.width(), 72), top);
    }
    QPainter painter(this);
    // The target is in logical points but the source in image pixels: at scale 2, a rectangle at
    // (10, 20) reads from (20, 40).
    painter.drawImage(event->rect(), m_rendered, QRectF(QPointF(event->rect().topLeft()) * scale, QSizeF(event->rect().size()) * scale));
}
