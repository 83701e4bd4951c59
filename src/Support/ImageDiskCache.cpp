#include "Support/ImageDiskCache.h"

#include "Support/ImageDecoder.h"

ImageDiskCache::ImageDiskCache(const QString& directory, const QString& extension, const QString& queueLabel)
    : m_folder(directory, extension)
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
    return m_queue.async([this, path = filePath(url)] { return read(path); });
}

void ImageDiskCache::waitForWrites()
{
    m_queue.drain();
}
