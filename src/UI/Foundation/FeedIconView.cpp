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

void FeedIconView::setTintColor(const QColor& color)
{
    m_tint = color;
    update();
}

void FeedIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    const qreal radius = cornerRadius();
    QPainterPath outline;
    outline.addRoundedRect(bounds, radius, radius);
    if (m_circular)
        painter.setClipPath(outline);
    if (hasBacking())
        painter.fillPath(outline, Qt::white);

    const QSizeF natural = m_template ? m_template->size() : QSizeF(m_image.deviceIndependentSize());
    if (!natural.isEmpty()) {
        const QSizeF fitted = natural.scaled(bounds.size(), Qt::KeepAspectRatio);
        const QRectF target(bounds.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        if (m_template)
            m_template->paint(painter, target, m_tint.value_or(palette().color(QPalette::WindowText)));
        else
            painter.drawImage(target, m_image);
    }

    if (const qreal border = borderWidth(); border > 0) {
        painter.setClipping(false);
        painter.setPen(QPen(borderColor(), border));
        const qreal inset = border / 2;
        const QRectF ring = bounds.adjusted(inset, inset, -inset, -inset);
        painter.drawRoundedRect(ring, radius - inset, radius - inset);
    }
}
