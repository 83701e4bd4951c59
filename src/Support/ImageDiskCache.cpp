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
    // Read and decoded in its turn on the queue, one picture at a time: decoding a page's
    // pictures side by side on every core took the time the GUI thread needed to lay the page
    // out and paint it.
    return m_queue.async([this, path = filePath(url), cover] { return read(path, cover); });
}

void ImageDiskCache::waitForWrites()
{
    m_queue.drain();
}
