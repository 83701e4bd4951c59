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

qint64 pixels(QSize size)
{
    return qint64(size.width()) * size.height();
}

bool fitsAllocationLimit(QSize size)
{
    return pixels(size) * 4 <= qint64(ImageDecoder::allocationLimitMiB) * 1024 * 1024;
}

quint32 littleEndian24(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype index) { return quint32(quint8(bytes.at(at + index))); };
    return byte(0) | byte(1) << 8 | byte(2) << 16;
}

// The canvas a WebP file declares in its first chunk; invalid when it cannot be read.
QSize webpCanvas(const QByteArray& bytes)
{
    if (startsWith(bytes, 12, "VP8X", 4) && bytes.size() >= 30)
        return QSize(int(littleEndian24(bytes, 24)) + 1, int(littleEndian24(bytes, 27)) + 1);
    if (startsWith(bytes, 12, "VP8L", 4) && bytes.size() >= 25) {
        const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + 21);
        return QSize(int(bits & 0x3fff) + 1, int(bits >> 14 & 0x3fff) + 1);
    }
    if (startsWith(bytes, 12, "VP8 ", 4) && bytes.size() >= 30) {
        return QSize(qFromLittleEndian<quint16>(bytes.constData() + 26) & 0x3fff,
            qFromLittleEndian<quint16>(bytes.constData() + 28) & 0x3fff);
    }
    return QSize();
}

// The size of the bitmap the format's reader makes before any reduction, from the header
// alone. A GIF is drawn onto its logical screen, which its header states and which the
// reader does not report when its first frame is smaller.
QSize declaredSize(const QByteArray& bytes, const QByteArray& format, QImageReader& reader)
{
    const QSize reported = reader.size();
    if (format == "gif") {
        if (bytes.size() < 10)
            return QSize();
        const QSize screen(qFromLittleEndian<quint16>(bytes.constData() + 6), qFromLittleEndian<quint16>(bytes.constData() + 8));
        return reported.isValid() ? screen.expandedTo(reported) : screen;
    }
    if (format == "webp")
        return reported.isValid() ? reported : webpCanvas(bytes);
    return reported;
}

// The pixels the reader allocates to reach `target` from a picture of `declared` size, both as
// stored. PNG and WebP readers reduce while decoding; the JPEG reader by the largest of a half,
// a quarter or an eighth that keeps the target covered; palette pictures (we reduce them in 32
// bits) and the other formats are decoded whole and reduced afterwards.
qint64 decodedPixels(const QByteArray& format, bool paletted, QSize declared, QSize target)
{
    if (format == "jpeg") {
        const int ratio = std::min(declared.width() / target.width(), declared.height() / target.height());
        const int denominator = ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
        return pixels(QSize((declared.width() + denominator - 1) / denominator, (declared.height() + denominator - 1) / denominator));
    }
    if ((format == "png" && !paletted) || format == "webp")
        return pixels(target);
    return pixels(declared);
}

// What a reduced decode may allocate on the way: a whole picture up to twice the size it is
// reduced to a side, or of a few megapixels (16 MiB) for small slots, so that ordinary pictures
// decoded whole (GIF, palette PNG) still show; never one that dwarfs both.
qint64 reducingBudgetPixels(QSize target)
{
    constexpr qint64 factor = 4;
    constexpr qint64 floor = 2048 * 2048;
    return std::max(pixels(target) * factor, floor);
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
    // The size is known from the header before any pixel is allocated; a picture that does not
    // tell it is not decoded. A reduced decode still reads every source pixel, and its output
    // passes the allocation limit however large the source is.
    const QSize declared = declaredSize(bytes, format, reader);
    if (declared.isEmpty() || !fitsAllocationLimit(declared))
        return QImage();
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize target = reduced(turned ? declared.transposed() : declared);
    // A palette picture is decoded whole and reduced once in 32 bits; the others are reduced
    // while decoding where the reader can, which keeps the full-size bitmap out of memory. The
    // orientation is applied after decoding, so a quarter turn swaps the sides asked for.
    // JPEG and WebP hold no palette; the JPEG reader does not set the format it reports for a
    // damaged header, so it is not asked.
    const bool paletted = format != "jpeg" && format != "webp" && isPaletted(reader.imageFormat());
    if (target.isValid()) {
        const qint64 budget = reducingBudgetPixels(target);
        if (decodedPixels(format, paletted, declared, turned ? target.transposed() : target) > budget)
            return QImage();
        // The reader's own check holds it to the budget should a frame reach past the header.
        reader.setAllocationLimit(int(std::min<qint64>(ImageDecoder::allocationLimitMiB, (budget * 4 + (1 << 20) - 1) >> 20)));
        if (!paletted)
            reader.setScaledSize(turned ? target.transposed() : target);
    }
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
    return read(bytes, [maxPixelSize](QSize size) {
        const int longer = std::max(size.width(), size.height());
        if (maxPixelSize <= 0 || longer <= maxPixelSize)
            return QSize();
        return scaledBy(size, double(maxPixelSize) / longer, std::round);
    });
}
