/*
 * Rasterises an SVG into a transparent image and recolours it with one tint through its alpha.
 * Painting uses the same rendering, at the target's size and the device's pixel ratio.
 */
#include "Support/TemplateImage.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

TemplateImage::TemplateImage(QByteArray svg, QSizeF size, std::optional<QString> description)
    : m_svg(std::move(svg))
    , m_size(size)
    , m_description(std::move(description))
{
}

QImage TemplateImage::render(const QColor& tint, qreal devicePixelRatio) const
{
    // Rounded up so that no edge is cut: a side of 13.5 at ratio 1.5 needs 20.25, hence 21 pixels.
    const QSize pixels(int(std::ceil(m_size.width() * devicePixelRatio)), int(std::ceil(m_size.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(m_svg);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    // Keep the coverage, replace every colour by the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    painter.end();
    // Set only after painting; earlier, the painter would scale its coordinates by the ratio as
    // well.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

void TemplateImage::paint(QPainter& painter, const QRectF& target, const QColor& tint) const
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    TemplateImage scaled = *this;
    scaled.setSize(target.size());
    painter.drawImage(target, scaled.render(tint, ratio));
}
