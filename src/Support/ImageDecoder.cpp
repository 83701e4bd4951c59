#include "Support/ImageDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <cmath>
#include <functional>

namespace {
bool startsWith(const QByteArray& bytes, qsizetype at, const char* signature, qsizetype length)
{
    return bytes.size() >= at + length && std::equal(signature, signature + length, bytes.constData() + at);
}

// Whether every chunk of a PNG lies within its bytes. The PNG reader reserves and clears the
// length a chunk claims before it reads the chunk, so a few hundred bytes claiming a text of
// 600 MB cost that memory and seconds; a chunk reaching past the end could not be read anyway.
// The last chunk may lack its checksum, which the reader forgives.
bool pngChunksFit(const QByteArray& bytes)
{
    for (qsizetype at = 8; at + 8 <= bytes.size();) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length > quint64(bytes.size() - at - 8))
            return false;
        if (startsWith(bytes, at + 4, "IEND", 4))
            break;
        at += 12 + qsizetype(length);
    }
    return true;
}

bool fitsAllocationLimit(QSize size)
{
    return qint64(size.width()) * size.height() * 4 <= qint64(ImageDecoder::allocationLimitMiB) * 1024 * 1024;
}

// Formats whose pixels are indices or single bits: scaled as they are, their colours are
// dithered back into the palette.
bool isPaletted(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

QImage inThirtyTwoBits(const QImage& image)
{
    if (!isPaletted(image.format()))
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

// Decodes at the size `reduced` gives for the upright picture's size, or whole when that is
// an invalid size.
QImage read(const QByteArray& bytes, const std::function<QSize(QSize)>& reduced)
{
    const QByteArray format = ImageDecoder::rasterFormat(bytes);
    if (format.isEmpty() || (format == "png" && !pngChunksFit(bytes)))
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Only the handler of the recognised format reads: no other handler is asked to try.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(ImageDecoder::allocationLimitMiB);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // A reduced decode still reads every source pixel, and its output passes the allocation
    // limit however large the source is.
    if (stored.isValid() && !fitsAllocationLimit(stored))
        return QImage();
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize target = stored.isValid() ? reduced(turned ? stored.transposed() : stored) : QSize();
    // A palette picture is decoded whole and reduced once in 32 bits; the others are reduced
    // while decoding, which keeps the full-size bitmap out of memory. The orientation is applied
    // after decoding, so a quarter turn swaps the sides asked for.
    // JPEG and WebP hold no palette; the JPEG reader does not set the format it reports for a
    // damaged header, so it is not asked.
    const bool paletted = format != "jpeg" && format != "webp" && isPaletted(reader.imageFormat());
    if (target.isValid() && !paletted)
        reader.setScaledSize(turned ? target.transposed() : target);
    QImage image = inThirtyTwoBits(reader.read());
    if (target.isValid() && !image.isNull() && image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QSize scaledBy(QSize size, double factor, double (*round)(double))
{
    return QSize(std::max(1, int(round(size.width() * factor))), std::max(1, int(round(size.height() * factor))));
}
} // namespace

QByteArray ImageDecoder::rasterFormat(const QByteArray& bytes)
{
    if (startsWith(bytes, 0, "\x89PNG\r\n\x1a\n", 8))
        return QByteArrayLiteral("png");
    if (startsWith(bytes, 0, "\xff\xd8\xff", 3))
        return QByteArrayLiteral("jpeg");
    if (startsWith(bytes, 0, "GIF87a", 6) || startsWith(bytes, 0, "GIF89a", 6))
        return QByteArrayLiteral("gif");
    if (startsWith(bytes, 0, "RIFF", 4) && startsWith(bytes, 8, "WEBP", 4))
        return QByteArrayLiteral("webp");
    if (startsWith(bytes, 0, "BM", 2))
        return QByteArrayLiteral("bmp");
    if (startsWith(bytes, 0, "\0\0\1\0", 4))
        return QByteArrayLiteral("ico");
    return QByteArray();
}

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
