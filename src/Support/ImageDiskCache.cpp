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
    return m_queue.sync([this, path = filePath(url), cover] { return read(path, cover); });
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
