/*
 * Draws either a full-colour picture or a tinted symbol, whichever was set last, since each setter
 * drops the other. paintEvent() hands the natural size and a drawing callback to paint(), which
 * does the clipping, backing, fitting and ring for views and for rows without one.
 */
#include "UI/Foundation/FeedIconView.h"

#include <QPainter>
#include <QPainterPath>

FeedIconView::FeedIconView(QWidget* parent)
    : QWidget(parent)
{
}

void FeedIconView::setImage(const QImage& image)
{
    m_image = image;
    m_template.reset();
    update();
}

void FeedIconView::setTemplateImage(const TemplateImage& image)
{
    m_image = QImage();
    m_template = image;
    update();
}

void FeedIconView::setUsesCircularCrop(bool circular)
{
    m_circular = circular;
    update();
}

void FeedIconView::setTintColor(const DynamicColor& color)
{
    m_tint = color;
    update();
}

void FeedIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSizeF natural = m_template ? m_template->size() : QSizeF(m_image.deviceIndependentSize());
    paint(painter, rect(), natural, m_circular, hasBacking(), [&](const QRectF& target) {
        if (m_template)
            m_template->paint(painter, target, m_tint ? m_tint->resolve(palette()) : palette().color(QPalette::WindowText));
        else
            painter.drawImage(target, m_image);
    });
}

void FeedIconView::paint(QPainter& painter, const QRectF& bounds, QSizeF natural, bool circular, bool backing,
    const std::function<void(const QRectF& target)>& drawPicture)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal radius = circular ? std::min(bounds.width(), bounds.height()) / 2.0 : 0.0;
    QPainterPath outline;
    outline.addRoundedRect(bounds, radius, radius);
    if (circular)
        painter.setClipPath(outline, Qt::IntersectClip);
    if (backing)
        painter.fillPath(outline, Qt::white);

    // An empty size means there is no picture, so the callback is not run. Otherwise a 32 by 16
    // picture in 20 by 20 bounds becomes 20 by 10, starting 5 below the top.
    if (!natural.isEmpty()) {
        const QSizeF fitted = natural.scaled(bounds.size(), Qt::KeepAspectRatio);
        drawPicture(QRectF(bounds.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted));
    }

    if (backing) {
        // The clip would cut into the ring's soft outer edge; restore() brings the caller's
        // clipping back. The inset of half the pen width, 0.25, keeps the stroke within the
        // bounds.
        painter.setClipping(false);
        painter.setPen(QPen(borderColor(), ringWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = ringWidth / 2;
        const QRectF ring = bounds.adjusted(inset, inset, -inset, -inset);
        painter.drawRoundedRect(ring, radius - inset, radius - inset);
    }
    painter.restore();
}
