#include "Support/ImageDiskCache.h"

#include "Support/ImageDecoder.h"

ImageDiskCache::ImageDiskCache(
    const QString& directory, const QString& extension, const QString& queueLabel, qint64 fileByteLimit)
    : m_folder(directory, extension, fileByteLimit)
    , m_queue(queueLabel)
{
}

QImage ImageDiskCache::read(const QString& path, QSize cover) const
{
    return ImageDecoder::covering(m_folder.read(path), cover);
}

QImage ImageDiskCache::image(const QString& url, QSize cover)
{
    // Read here rather than in turn on the queue: a caller that must not wait has nothing to
    // gain from the writes queued before it (each encodes a picture), and files are replaced
    // whole, so the read finds the old picture, the new one or none.
    return read(filePath(url), cover);
}

QFuture<QImage> ImageDiskCache::imageInBackground(const QString& url, QSize cover)
{
    // The file is read in its turn on the queue; decoding, the slow part, then runs on any
    // free worker, so that many reads do not wait for each other's decoding.
    return m_queue.async([this, path = filePath(url)] { return m_folder.read(path); })
        .then(QThreadPool::globalInstance(), [cover](const QByteArray& bytes) { return ImageDecoder::covering(bytes, cover); });
}

void ImageDiskCache::waitForWrites()
{
    m_queue.drain();
}
