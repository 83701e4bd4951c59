#include "support/ImageFixtures.h"

#include "Support/ImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

using testing_support::colorDistance;
using testing_support::encoded;
using testing_support::solidImage;

namespace {

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffff;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(body), crc.data());
    return chunk + body + crc;
}

// A valid black PNG of any size, one-bit grey or 24-bit colour, written directly: small however
// many pixels it claims, and quicker to make than through an image of that size.
QByteArray blackPNG(int width, int height, bool colour)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = colour ? 8 : 1; // bit depth
    header[9] = colour ? 2 : 0; // colour type; default compression and filter, no interlace
    const qsizetype rowBytes = colour ? qsizetype(width) * 3 : (width + 7) / 8;
    const QByteArray rows(height * (1 + rowBytes), '\0');
    const QByteArray zlib = qCompress(rows).mid(4); // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib)
        + pngChunk("IEND", QByteArray());
}

// The smallest GIF: one transparent pixel.
const QByteArray oneGIFPixel = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

// A JPEG whose Huffman table ends early, found by fuzzing: the JPEG reader then reports a pixel
// format it never set.
const QByteArray brokenHuffmanJPEG = QByteArray::fromHex(
    "ffd8ffe000104a46494600010100000100010000ffdb00430003020202020203020202030303030406040404040408060605"
    "0609080a0a090809090a0c0f0c0a0b0e0b09090d110d0e0f101011100a0c12131210130f101010ffdb004301030303040304"
    "08040408100b090b101010101010101010101010101010101010101010101010101010101010101010101010101010101010"
    "1010101010101010ffc00011080006000803011100021101031101ffc4001400100847494638396108000600f20000ff0000"
    "cc00339900666600993300cc0000ff0100000000000000000000000000000008ffc40019100001050000000000");

TEST(ImageDecoder, ReadsOnlyRasterFormatsByTheirContent)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString localPicture = folder.filePath(QStringLiteral("local.png"));
    ASSERT_TRUE(solidImage(64, 64, Qt::red).save(localPicture));
    const QByteArray svgNamingALocalFile = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"64\" height=\"64\"><image width=\"64\" height=\"64\" xlink:href=\"%1\" href=\"%1\"/></svg>")
                                               .arg(localPicture)
                                               .toUtf8();
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray format;
        bool decodes;
    };
    const QImage picture = solidImage(48, 32);
    const Case cases[] = {
        { "png", encoded(picture, "png"), "png", true },
        { "jpeg", encoded(picture, "jpeg"), "jpeg", true },
        { "bmp", encoded(picture, "bmp"), "bmp", true },
        { "ico", encoded(picture, "ico"), "ico", true },
        { "gif", oneGIFPixel, "gif", true },
        { "webp header", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), "webp", false },
        { "jpeg with a broken table", brokenHuffmanJPEG, "jpeg", false },
        { "svg naming a local file", svgNamingALocalFile, "", false },
        { "svg after blank lines", "\n\n" + svgNamingALocalFile, "", false },
        { "xpm", encoded(picture, "xpm"), "", false },
        { "ppm", encoded(picture, "ppm"), "", false },
        { "xbm", encoded(picture, "xbm"), "", false },
        { "text", "not a picture", "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        EXPECT_EQ(ImageDecoder::rasterFormat(c.bytes), c.format);
        EXPECT_EQ(!ImageDecoder::decode(c.bytes).isNull(), c.decodes);
        EXPECT_EQ(!ImageDecoder::covering(c.bytes, QSize(16, 16)).isNull(), c.decodes);
        EXPECT_EQ(!ImageDecoder::thumbnail(c.bytes, 16).isNull(), c.decodes);
    }
}

TEST(ImageDecoder, RefusesAPictureLargerThanTheLimitWhateverSizeItIsAskedFor)
{
    // Reduced while decoding, such a picture would fit the limit, after a decode of every
    // source pixel: seconds of work for a file of a few kilobytes.
    struct Case {
        QSize size;
        bool colour;
    };
    // The second is just past the limit.
    for (const Case& c : { Case { QSize(20000, 20000), false }, Case { QSize(8192, 4097), true } }) {
        SCOPED_TRACE(QStringLiteral("%1 by %2").arg(c.size.width()).arg(c.size.height()).toStdString());
        const QByteArray huge = blackPNG(c.size.width(), c.size.height(), c.colour);
        EXPECT_TRUE(ImageDecoder::decode(huge).isNull());
        EXPECT_TRUE(ImageDecoder::covering(huge, QSize(400, 200)).isNull());
        EXPECT_TRUE(ImageDecoder::thumbnail(huge, 1600).isNull());
    }
    const QByteArray ordinary = blackPNG(4000, 2000, true);
    EXPECT_EQ(ImageDecoder::decode(ordinary).size(), QSize(4000, 2000));
    EXPECT_EQ(ImageDecoder::thumbnail(ordinary, 1600).size(), QSize(1600, 800));
}

// The process's peak resident size in KiB.
long peakResidentKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(ImageDecoder, RefusesAPNGWhoseChunkClaimsMoreBytesThanItHoldsBeforeReservingThem)
{
    // Found by fuzzing: a text chunk of a few bytes that claims 600 MB. The PNG reader reserved
    // and cleared the whole claim, seconds and the memory for each decode, then failed.
    QByteArray claim(4, '\0');
    qToBigEndian(quint32(600'000'000), claim.data());
    const QByteArray overlongText = claim + "tEXt" + QByteArray("date:modify\0", 12) + "2026-12-17";
    const QByteArray picture = blackPNG(8, 6, true);
    const qsizetype afterHeader = 8 + 25;
    const qsizetype beforeEnd = picture.size() - 12;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool decodes;
    };
    const Case cases[] = {
        { "overlong text after the pixels", QByteArray(picture).insert(beforeEnd, overlongText), false },
        { "overlong text before the pixels", QByteArray(picture).insert(afterHeader, overlongText), false },
        { "whole", picture, true },
        { "without the last checksum", picture.chopped(4), true },
    };
    const long peakBefore = peakResidentKiB();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!ImageDecoder::decode(c.bytes).isNull(), c.decodes);
        EXPECT_EQ(!ImageDecoder::covering(c.bytes, QSize(4, 4)).isNull(), c.decodes);
        EXPECT_EQ(!ImageDecoder::thumbnail(c.bytes, 4).isNull(), c.decodes);
    }
    EXPECT_LT(peakResidentKiB() - peakBefore, 64 * 1024);
}

// A GIF of one frame of `frame` on a logical screen of `screen`, in version "87a" or "89a".
QByteArray gif(QSize screen, QSize frame, const char* version = "89a")
{
    QByteArray bytes = QByteArray("GIF") + version;
    const auto add16 = [&](int value) {
        bytes.append(char(value & 0xff));
        bytes.append(char(value >> 8 & 0xff));
    };
    add16(screen.width());
    add16(screen.height());
    bytes.append("\x80\x00\x00", 3);              // a global table of two colours
    bytes.append("\x20\x40\xc0\xff\xff\xff", 6);  // blue, white
    bytes.append(',');
    add16(0);
    add16(0);
    add16(frame.width());
    add16(frame.height());
    bytes.append('\0');
    bytes.append("\x02\x02\x44\x01\x00;", 6);     // the first pixel in the first colour
    return bytes;
}

// The JPEG of a small picture with its frame header changed to claim `size`: the decoder
// allocates what the header says and fills in what the data lacks.
QByteArray jpegClaiming(QSize size)
{
    QByteArray bytes = encoded(solidImage(16, 16), "jpeg");
    const qsizetype frame = bytes.indexOf("\xff\xc0");
    qToBigEndian(quint16(size.height()), bytes.data() + frame + 5);
    qToBigEndian(quint16(size.width()), bytes.data() + frame + 7);
    return bytes;
}

// A WebP file whose extended header claims a canvas of `size`.
QByteArray webpClaiming(QSize size)
{
    QByteArray bytes("RIFF\x16\0\0\0WEBPVP8X\x0a\0\0\0\0\0\0\0", 24);
    for (const int side : { size.width() - 1, size.height() - 1 }) {
        bytes.append(char(side & 0xff));
        bytes.append(char(side >> 8 & 0xff));
        bytes.append(char(side >> 16 & 0xff));
    }
    return bytes;
}

// The growth of the resident size, in KiB, at its peak while `work` runs.
long peakGrowthKiB(const std::function<void()>& work)
{
    const auto statusKiB = [](const char* field) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1L;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
        }
        return -1L;
    };
    // Starts the peak anew from the present size.
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return -1;
    reset.close();
    const long before = statusKiB("VmRSS:");
    work();
    return statusKiB("VmHWM:") - before;
}

TEST(ImageDecoder, ADecodeForASlotAllocatesNoMoreThanTheSlotNeeds)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Each a few bytes to a few hundred kilobytes claiming a picture of tens of millions of
    // pixels, below the limit of a whole decode.
    const Case cases[] = {
        { "gif screen", gif(QSize(14600, 2145), QSize(1, 1)) },
        { "gif87a screen", gif(QSize(5800, 5000), QSize(2, 2), "87a") },
        { "png canvas", blackPNG(5800, 5000, true) },
        { "jpeg canvas", jpegClaiming(QSize(5800, 5000)) },
        { "webp canvas", webpClaiming(QSize(5800, 5000)) },
    };
    struct Slot {
        const char* name;
        std::function<QImage(const QByteArray&)> decode;
        QSize most; // the largest picture the slot needs
    };
    const Slot slots[] = {
        { "favicon", [](const QByteArray& bytes) { return ImageDecoder::covering(bytes, QSize(64, 64)); }, QSize(64 * 7, 64 * 7) },
        { "article card", [](const QByteArray& bytes) { return ImageDecoder::covering(bytes, QSize(300, 200)); }, QSize(300 * 7, 200 * 7) },
        { "article on disk", [](const QByteArray& bytes) { return ImageDecoder::thumbnail(bytes, 1600); }, QSize(1600, 1600) },
    };
    for (const Case& c : cases) {
        for (const Slot& slot : slots) {
            SCOPED_TRACE(std::string(c.name) + " for " + slot.name);
            QImage image;
            const long growth = peakGrowthKiB([&] { image = slot.decode(c.bytes); });
            ASSERT_GE(growth, 0) << "the peak resident size cannot be read";
            // A few megapixels on the way at most; the whole picture is over 110 MB.
            EXPECT_LT(growth, 48 * 1024);
            if (!image.isNull()) {
                EXPECT_LE(image.width(), slot.most.width());
                EXPECT_LE(image.height(), slot.most.height());
            }
        }
    }
}

TEST(ImageDecoder, AGIFDecodesToItsScreenAndReducedForItsSlot)
{
    for (const char* version : { "87a", "89a" }) {
        SCOPED_TRACE(version);
        const QByteArray bytes = gif(QSize(400, 200), QSize(400, 200), version);
        const QImage whole = ImageDecoder::decode(bytes);
        ASSERT_EQ(whole.size(), QSize(400, 200));
        EXPECT_LT(colorDistance(whole.pixelColor(0, 0), QColor(0x20, 0x40, 0xc0)), 8);
        EXPECT_EQ(ImageDecoder::covering(bytes, QSize(64, 64)).size(), QSize(128, 64));
        EXPECT_EQ(ImageDecoder::thumbnail(bytes, 100).size(), QSize(100, 50));
    }
}

TEST(ImageDecoder, APalettePictureKeepsItsColoursWhenReduced)
{
    // Fine patterns: reduced, neighbouring colours blend into ones the palette does not have.
    QImage twoColours(400, 200, QImage::Format_Mono);
    twoColours.setColorTable({ qRgb(200, 40, 40), qRgb(40, 40, 200) });
    QImage manyColours(400, 200, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int index = 0; index < 256; ++index)
        palette.append(qRgb(index, (index * 37) % 256, 255 - index));
    manyColours.setColorTable(palette);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 400; ++x) {
            twoColours.setPixel(x, y, uint(x % 2));
            manyColours.setPixel(x, y, uint((x * 13 + y * 7) % 256));
        }
    }
    struct Case {
        const char* name;
        QImage source;
        const char* format;
    };
    const Case cases[] = {
        { "one-bit png", twoColours, "png" },
        { "one-bit bmp", twoColours, "bmp" },
        { "eight-bit palette png", manyColours, "png" },
        { "eight-bit palette bmp", manyColours, "bmp" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage reduced = ImageDecoder::covering(encoded(c.source, c.format), QSize(133, 60));
        ASSERT_EQ(reduced.size(), QSize(133, 67));
        const QImage expected = c.source.convertToFormat(QImage::Format_RGB32)
                                    .scaled(reduced.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        qint64 distance = 0;
        for (int y = 0; y < reduced.height(); ++y) {
            for (int x = 0; x < reduced.width(); ++x)
                distance += colorDistance(reduced.pixelColor(x, y), expected.pixelColor(x, y));
        }
        // On average within a few steps of the blended colour (dithering is off by hundreds).
        EXPECT_LT(double(distance) / (reduced.width() * reduced.height()), 6.0);
    }
}

TEST(ImageDecoder, CoveringReducesToTheSmallestSizeThatStillCoversTheBox)
{
    struct Case {
        const char* name;
        QSize source;
        QSize box;
        QSize expected;
    };
    const Case cases[] = {
        { "wider than the box", { 1280, 720 }, { 768, 427 }, { 768, 432 } },
        { "taller than the box", { 1280, 720 }, { 400, 400 }, { 712, 400 } },
        { "just the box", { 1280, 720 }, { 1280, 720 }, { 1280, 720 } },
        { "short of the box on one side", { 800, 300 }, { 768, 427 }, { 800, 300 } },
        { "smaller than the box", { 300, 200 }, { 768, 427 }, { 300, 200 } },
        { "no box", { 1280, 720 }, {}, { 1280, 720 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = ImageDecoder::covering(encoded(solidImage(c.source.width(), c.source.height()), "jpeg"), c.box);
        EXPECT_EQ(image.size(), c.expected);
    }
    EXPECT_TRUE(ImageDecoder::covering("not a picture", QSize(10, 10)).isNull());
}

TEST(ImageDecoder, CoveringMeasuresATurnedPictureUpright)
{
    // Stored 200 by 100 with a tag that turns it a quarter: upright it is 100 by 200.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(solidImage(200, 100)));

    EXPECT_EQ(ImageDecoder::covering(bytes, QSize()).size(), QSize(100, 200));
    EXPECT_EQ(ImageDecoder::covering(bytes, QSize(60, 20)).size(), QSize(60, 120));
}

} // namespace
