/*
 * Draws three kinds of picture into a QImage and returns them as PNG bytes. Each drawing method
 * turns the name into a seed, then takes colours, shapes and positions from one random stream, so
 * adding, removing or moving a draw changes what is painted after it. The painter has to be ended
 * before png reads the image. No state is kept between calls.
 */
#include "DemoImages.h"

#include "SeededRandom.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {
SeededRandom randomFor(const QString& name)
{
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    quint64 seed = 0;
    // Packs the first 8 digest bytes into the seed, highest byte first. The cast to quint8 matters
    // because char may be signed: a byte such as 0xFF would otherwise widen to all ones and
    // overwrite the bytes already shifted in.
    for (int i = 0; i < 8; ++i)
        seed = (seed << 8) | quint8(digest[i]);
    return SeededRandom(seed);
}

// Takes one draw, for the hue only; the caller fixes saturation and value, and with them how
// strong and how light the colour is.
QColor colour(SeededRandom& random, int saturation, int value)
{
    return QColor::fromHsv(random.below(360), saturation, value);
}

// A transparent square to paint on.
QImage square(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so without this the corners outside the shapes would
    // show leftovers of memory.
    image.fill(Qt::transparent);
    return image;
}

// Smooth fills, no outlines.
void prepare(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
}

QByteArray png(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}
} // namespace

QByteArray DemoImages::favicon(const QString& name)
{
    SeededRandom random = randomFor(name);
    constexpr int size = 64;
    QImage image = square(size);
    QPainter painter(&image);
    prepare(painter);
    painter.setBrush(colour(random, 150, 170));
    painter.drawRoundedRect(QRectF(0, 0, size, size), 14, 14);
    painter.setBrush(QColor(255, 255, 255, 235));
    switch (random.below(4)) {
    case 0:
        painter.drawEllipse(QPointF(size / 2.0, size / 2.0), 16, 16);
        break;
    case 1: {
        QPainterPath triangle;
        triangle.moveTo(size / 2.0, 14);
        triangle.lineTo(size - 14, size - 16);
        triangle.lineTo(14, size - 16);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        break;
    }
    case 2:
        // The bars start at y 16, 28 and 40 and are 7 high, which leaves gaps of 5.
        for (int bar = 0; bar < 3; ++bar)
            painter.drawRoundedRect(QRectF(14, 16 + bar * 12, size - 28, 7), 3, 3);
        break;
    default:
        painter.drawRoundedRect(QRectF(18, 18, size - 36, size - 36), 5, 5);
        break;
    }
    painter.end();
    return png(image);
}

QByteArray DemoImages::articleImage(const QString& name)
{
    SeededRandom random = randomFor(name);
    // Drawn on a 720 by 405 canvas and stored at 1280 by 720, large enough for the widest cover
    // box of the front page: a smaller picture would turn its card into a text card.
    constexpr int width = 720;
    constexpr int height = 405;
    constexpr double scale = 1280.0 / width;
    QImage image(int(width * scale), int(height * scale), QImage::Format_RGB32);
    QPainter painter(&image);
    prepare(painter);
    painter.scale(scale, scale);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, colour(random, 90, 230));
    sky.setColorAt(1, colour(random, 120, 200));
    painter.fillRect(QRectF(0, 0, width, height), sky);
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.drawEllipse(QPointF(120 + random.below(480), 70 + random.below(90)), 40 + random.below(40), 40 + random.below(40));
    // Three ridges, each darker and nearer than the one before.
    for (int ridge = 0; ridge < 3; ++ridge) {
        // The baselines lie at 222.75, 275.4 and 328.05 of 405 while the colour value falls from
        // 150 to 110 to 70, so each later ridge is painted lower down over the one before.
        const double base = height * (0.55 + ridge * 0.13);
        QPainterPath path;
        path.moveTo(0, base + random.below(40) - 20);
        path.cubicTo(width * 0.3, base - 40 - random.below(60), width * 0.6, base + random.below(60),
            width, base - random.below(50));
        path.lineTo(width, height);
        path.lineTo(0, height);
        path.closeSubpath();
        QColor fill = colour(random, 110, 150 - ridge * 40);
        fill.setAlpha(200);
        painter.fillPath(path, fill);
    }
    painter.end();
    return png(image);
}

QByteArray DemoImages::portrait(const QString& name)
{
    SeededRandom random = randomFor(name);
    constexpr int size = 128;
    QImage image = square(size);
    QPainter painter(&image);
    prepare(painter);
    QRadialGradient background(size * 0.3, size * 0.3, size);
    background.setColorAt(0, colour(random, 70, 240));
    background.setColorAt(1, colour(random, 140, 160));
    painter.setBrush(background);
    painter.drawEllipse(QRectF(0, 0, size, size));
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawEllipse(QPointF(size / 2.0, size * 0.4), size * 0.17, size * 0.17);
    // Angles count in sixteenths of a degree, so 180 * 16 is a half turn: the chord keeps the
    // upper half of the ellipse, with its flat edge at 0.92 of the size.
    painter.drawChord(QRectF(size * 0.2, size * 0.62, size * 0.6, size * 0.6), 0, 180 * 16);
    painter.end();
    return png(image);
}
