#include "Support/ArticleImageCache.h"

#include "Support/CacheFolder.h"
#include "Support/ImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <algorithm>

ArticleImageCache::ArticleImageCache(std::optional<QString> directory, int capacity, qint64 byteLimit)
    : m_folder(directory.value_or(cacheFolder(QStringLiteral("article-images"))), QStringLiteral("image"))
    , m_capacity(capacity)
    , m_byteLimit(byteLimit)
    , m_queue(QStringLiteral("article-image-cache"))
{
}

QString ArticleImageCache::filePath(const QString& url) const
{
    return m_folder.filePath(url);
}

QImage ArticleImageCache::read(const QString& path) const
{
    // Decoded here, so that drawing it later costs no decoding; a file that does not decode
    // is a miss and stays where it is.
    return ImageDecoder::decode(m_folder.read(path));
}

QImage ArticleImageCache::image(const QString& url)
{
    return m_queue.sync([this, path = filePath(url)] { return read(path); });
}

QFuture<QImage> ArticleImageCache::imageInBackground(const QString& url)
{
    return m_queue.async([this, path = filePath(url)] { return read(path); });
}

void ArticleImageCache::prioritize(const QStringList& urls)
{
    QSet<QString> names;
    for (const QString& url : urls)
        names.insert(m_folder.fileName(url));
    m_queue.post([this, names] { m_leadFiles = names; });
}

void ArticleImageCache::save(const QByteArray& bytes, const QString& url)
{
    if (bytes.size() > maxInputBytes)
        return;
    m_queue.post([this, bytes, path = filePath(url)] { store(bytes, path); });
}

void ArticleImageCache::store(const QByteArray& bytes, const QString& path)
{
    const QImage thumbnail = ImageDecoder::thumbnail(bytes, maxPixelSize);
    if (thumbnail.isNull() || thumbnail.width() < minWidth || thumbnail.height() < minHeight)
        return;
    // Opaque pictures compress as JPEG; anything with an alpha channel keeps it as PNG.
    const QByteArray format = thumbnail.hasAlphaChannel() ? "png" : "jpeg";
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(85);
    if (!writer.write(thumbnail) || encoded.size() > m_byteLimit)
        return;
    if (!m_folder.write(path, encoded))
        return;
    prune();
}

void ArticleImageCache::prune() const
{
    QList<CacheDirectory::Entry> entries = m_folder.entries();
    CacheDirectory::sortOldestFirst(entries);
    std::stable_partition(entries.begin(), entries.end(),
        [this](const CacheDirectory::Entry& entry) { return !m_leadFiles.contains(entry.name); });
    qsizetype count = entries.size();
    qint64 total = 0;
    for (const auto& entry : entries)
        total += entry.size;
    for (const auto& entry : entries) {
        if (count <= m_capacity && total <= m_byteLimit)
            return;
        // A file that cannot be removed still comes off the totals, so that it does not cost
        // the newer files their place.
        QFile::remove(entry.path);
        --count;
        total -= entry.size;
    }
}

void ArticleImageCache::waitForWrites()
{
    m_queue.drain();
}
