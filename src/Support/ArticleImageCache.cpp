/*
 * Stores article pictures in reduced form and deletes files once the folder exceeds its limits. A
 * save is posted to the queue, where the picture is decoded, checked for size, encoded and
 * written, and a successful write is followed by pruning. The set of lead files is replaced on the
 * same queue and steers which files pruning takes first.
 */
#include "Support/ArticleImageCache.h"

#include "Support/CacheFolder.h"
#include "Support/ImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <algorithm>

ArticleImageCache::ArticleImageCache(std::optional<QString> directory, int capacity, qint64 byteLimit)
    : ImageDiskCache(directory.value_or(cacheFolder(QStringLiteral("article-images"))), QStringLiteral("image"),
        QStringLiteral("article-image-cache"), maxInputBytes)
    , m_capacity(capacity)
    , m_byteLimit(byteLimit)
{
}

ArticleImageCache::~ArticleImageCache()
{
    waitForWrites();
}

void ArticleImageCache::prioritize(const QStringList& urls)
{
    QSet<QString> names;
    for (const QString& url : urls)
        names.insert(folder().fileName(url));
    // Only the set changes here. Nothing is pruned until the next image is stored.
    queue().post([this, names] { m_leadFiles = names; });
}

void ArticleImageCache::save(const QByteArray& bytes, const QString& url)
{
    if (bytes.size() > maxInputBytes)
        return;
    queue().post([this, bytes, path = filePath(url)] { store(bytes, path); });
}

void ArticleImageCache::store(const QByteArray& bytes, const QString& path)
{
    const QImage thumbnail = ImageDecoder::thumbnail(bytes, maxPixelSize);
    // The minimum applies to the picture after downsampling, not to the dimensions it was
    // downloaded with.
    if (thumbnail.isNull() || thumbnail.width() < minWidth || thumbnail.height() < minHeight)
        return;
    // Opaque pictures compress as JPEG; anything with an alpha channel keeps it as PNG.
    const QByteArray format = thumbnail.hasAlphaChannel() ? "png" : "jpeg";
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(85);
    // A file larger than the whole byte limit could never fit: pruning would empty the folder for
    // it and then delete it too.
    if (!writer.write(thumbnail) || encoded.size() > m_byteLimit)
        return;
    if (!folder().write(path, encoded))
        return;
    prune();
}

void ArticleImageCache::prune() const
{
    QList<CacheDirectory::Entry> entries = folder().entries();
    CacheDirectory::sortOldestFirst(entries);
    // The partition has to be stable to keep both halves oldest first. With a capacity of 3 and
    // five small files, the oldest being a lead file, the second and third oldest go and the lead
    // file stays.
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
