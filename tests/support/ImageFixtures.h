#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <cstdlib>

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

// How far apart two colours are: the sum of their red, green and blue differences.
inline int colorDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace testing_support
