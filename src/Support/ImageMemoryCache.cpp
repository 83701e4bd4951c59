#include "Support/ImageMemoryCache.h"

ImageMemoryCache::ImageMemoryCache(int countLimit, qint64 byteLimit)
    : m_countLimit(countLimit)
    , m_byteLimit(byteLimit)
{
}

std::optional<QImage> ImageMemoryCache::object(const Key& key)
{
    const auto found = m_index.constFind(key);
    if (found == m_index.cend())
        return std::nullopt;
    m_items.splice(m_items.begin(), m_items, found.value());
    return found.value()->image;
}

void ImageMemoryCache::insert(const Key& key, const QImage& image)
{
    if (const auto found = m_index.constFind(key); found != m_index.cend()) {
        m_bytes -= found.value()->image.sizeInBytes();
        m_items.erase(found.value());
        m_index.erase(found);
    }
    if (image.sizeInBytes() > m_byteLimit)
        return;
    m_items.push_front(Item { key, image });
    m_index.insert(key, m_items.begin());
    m_bytes += image.sizeInBytes();
    evict();
}

void ImageMemoryCache::evict()
{
    while (!m_items.empty() && (count() > m_countLimit || m_bytes > m_byteLimit)) {
        const Item& oldest = m_items.back();
        m_bytes -= oldest.image.sizeInBytes();
        m_index.remove(oldest.key);
        m_items.pop_back();
    }
}
