#include "Support/ImageDecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace {
QImage read(const QByteArray& bytes, int maxPixelSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(ImageDecoder::allocationLimitMiB);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const int longer = std::max(size.width(), size.height());
    const bool reduce = maxPixelSize > 0 && longer > maxPixelSize;
    if (reduce) {
        // Scaling while decoding keeps the full-size bitmap out of memory; the orientation is
        // applied afterwards and a rotation keeps the longer side.
        const double factor = double(maxPixelSize) / longer;
        reader.setScaledSize(QSize(std::max(1, qRound(size.width() * factor)), std::max(1, qRound(size.height() * factor))));
    }
    QImage image = reader.read();
    if (image.isNull() || maxPixelSize <= 0)
        return image;
    if (!reduce && std::max(image.width(), image.height()) > maxPixelSize)
        image = image.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
} // namespace

QImage ImageDecoder::decode(const QByteArray& bytes)
{
    return read(bytes, 0);
}

QImage ImageDecoder::thumbnail(const QByteArray& bytes, int maxPixelSize)
{
    return read(bytes, maxPixelSize);
}
