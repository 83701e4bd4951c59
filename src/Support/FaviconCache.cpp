/*
 * Fits favicons onto a square canvas and stores them as PNG files through the folder and queue of
 * the base class. A save works out the path at once, then queues a single job for the rest.
 */
#include "Support/FaviconCache.h"

#include "Support/CacheFolder.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

FaviconCache::FaviconCache(std::optional<QString> directory, int capacity)
    : ImageDiskCache(directory.value_or(cacheFolder(QStringLiteral("favicons"))), QStringLiteral("png"),
        QStringLiteral("favicon-cache"), fileByteLimit)
    , m_capacity(capacity)
{
}

FaviconCache::~FaviconCache()
{
    // Queued jobs capture `this` and read m_capacity, so they must end before the members are
    // destroyed.
    waitForWrites();
}

QImage FaviconCache::render(const QImage& image)
{
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    // The smaller ratio fits both sides: 128 by 32 gives 0.5, so 64 by 16 is drawn at (0, 24). The
    // image must not be empty, or this divides by zero.
    const double scale = std::min(double(side) / image.width(), double(side) / image.height());
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    const QPointF origin((side - drawn.width()) * 0.5, (side - drawn.height()) * 0.5);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(origin, drawn), image);
    painter.end();
    return canvas;
}

void FaviconCache::save(const QImage& image, const QString& url)
{
    if (image.isNull())
        return;
    // Rendering and encoding happen on the queue too, so the caller's thread never waits.
    queue().post([this, image, path = filePath(url)] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!render(image).save(&buffer, "PNG"))
            return;
        if (!folder().write(path, png))
            return;
        // Reached only after a successful write, so a failed save removes no older file.
        prune();
    });
}

void FaviconCache::prune() const
{
    QList<CacheDirectory::Entry> entries = folder().entries();
    if (entries.size() <= m_capacity)
        return;
    CacheDirectory::sortOldestFirst(entries);
    const qsizetype excess = entries.size() - m_capacity;
    for (qsizetype index = 0; index < excess; ++index)
        QFile::remove(entries.at(index).path);
}
