#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace testing_support {

// A picture of `width` by `height` pixels in one colour; `alpha` gives it an alpha channel.
inline QImage solidImage(int width, int height, QColor color = QColor(40, 120, 200), bool alpha = false)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// `image` encoded in `format` ("png", "jpeg").
inline QByteArray encoded(const QImage& image, const char* format = "png")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace testing_support
