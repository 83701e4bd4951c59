/*
 * Keeps a recency list beside an index of iterators into it, so that lookups, moves and removals
 * need no walk. Both change together with the byte total, and insert() and setLeadURLs() end in
 * evict(), which brings the count and the bytes back under their limits.
 */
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
    // Splicing relinks the node without copying it, so the iterator held in the index stays valid.
    m_items.splice(m_items.begin(), m_items, found.value());
    return found.value()->image;
}

void ImageMemoryCache::insert(const Key& key, const QImage& image)
{
    // The old entry goes first, so its bytes are not counted twice; if the new image is too large
    // to keep, the key ends up absent.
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

void ImageMemoryCache::setLeadURLs(QSet<QUrl> urls)
{
    m_leadURLs = std::move(urls);
    evict();
}

void ImageMemoryCache::clear()
{
    m_items.clear();
    m_index.clear();
    m_bytes = 0;
}

// A new image can itself be the one to go: with a count limit of 2 and two lead images held, a
// third that is no lead image is dropped in the first pass, which skips both older ones.
void ImageMemoryCache::evict()
{
    // From the oldest: first the images that are not lead images, then the lead images.
    for (const bool leads : { false, true }) {
        auto item = m_items.end();
        while (item != m_items.begin() && (count() > m_countLimit || m_bytes > m_byteLimit)) {
            --item;
            if (m_leadURLs.contains(item->key.url) != leads)
                continue;
            m_bytes -= item->image.sizeInBytes();
            m_index.remove(item->key);
            item = m_items.erase(item);
        }
    }
}
