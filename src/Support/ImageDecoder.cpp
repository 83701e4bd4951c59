#include "Support/ImageDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <cmath>
#include <functional>

namespace {
// Decodes at the size `reduced` gives for the upright picture's size, or whole when that is
// an invalid size.
QImage read(const QByteArray& bytes, const std::function<QSize(QSize)>& reduced)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(ImageDecoder::allocationLimitMiB);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // Scaling while decoding keeps the full-size bitmap out of memory; the orientation is
    // applied afterwards, so a quarter turn swaps the sides asked for.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize target = stored.isValid() ? reduced(turned ? stored.transposed() : stored) : QSize();
    if (target.isValid())
        reader.setScaledSize(turned ? target.transposed() : target);
    return reader.read();
}

QSize scaledBy(QSize size, double factor, double (*round)(double))
{
    return QSize(std::max(1, int(round(size.width() * factor))), std::max(1, int(round(size.height() * factor))));
}
} // namespace

QImage ImageDecoder::decode(const QByteArray& bytes)
{
    return read(bytes, [](QSize) { return QSize(); });
}

QImage ImageDecoder::covering(const QByteArray& bytes, QSize box)
{
    if (box.isEmpty())
        return decode(bytes);
    return read(bytes, [box](QSize size) {
        const double factor = std::max(double(box.width()) / size.width(), double(box.height()) / size.height());
        // Rounded up, so that rounding never leaves the picture a pixel short of the box.
        return factor < 1 ? scaledBy(size, factor, std::ceil) : QSize();
    });
}

QImage ImageDecoder::thumbnail(const QByteArray& bytes, int maxPixelSize)
{
    QImage image = read(bytes, [maxPixelSize](QSize size) {
        const int longer = std::max(size.width(), size.height());
        if (maxPixelSize <= 0 || longer <= maxPixelSize)
            return QSize();
        return scaledBy(size, double(maxPixelSize) / longer, std::round);
    });
    // A reader that could not tell the size up front decodes whole.
    if (!image.isNull() && maxPixelSize > 0 && std::max(image.width(), image.height()) > maxPixelSize)
        image = image.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
