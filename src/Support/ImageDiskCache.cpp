#include "Support/ImageDiskCache.h"

#include "Support/ImageDecoder.h"

ImageDiskCache::ImageDiskCache(
    const QString& directory, const QString& extension, const QString& queueLabel, qint64 fileByteLimit)
    : m_folder(directory, extension, fileByteLimit)
    , m_queue(queueLabel)
{
}

QImage ImageDiskCache::read(const QString& path) const
{
    return ImageDecoder::decode(m_folder.read(path));
}

QImage ImageDiskCache::image(const QString& url)
{
    return m_queue.sync([this, path = filePath(url)] { return read(path); });
}

QFuture<QImage> ImageDiskCache::imageInBackground(const QString& url)
{
    // The file is read in its turn on the queue; decoding, the slow part, then runs on any
    // free worker, so that many reads do not wait for each other's decoding.
    return m_queue.async([this, path = filePath(url)] { return m_folder.read(path); })
        .then(QThreadPool::globalInstance(), [](const QByteArray& bytes) { return ImageDecoder::decode(bytes); });
}

void ImageDiskCache::waitForWrites()
{
    m_queue.drain();
}
