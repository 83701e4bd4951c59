#pragma once

#include <QHash>
#include <QImage>
#include <QUrl>
#include <list>
#include <optional>

// Decoded images by address, bounded by a count and by their bytes; the least recently used
// go first. GUI thread only.
class ImageMemoryCache {
public:
    ImageMemoryCache(int countLimit, qint64 byteLimit);

    std::optional<QImage> object(const QUrl& url);
    // An image larger than the byte limit on its own is not kept.
    void insert(const QUrl& url, const QImage& image);

    int count() const { return int(m_index.size()); }
    qint64 bytes() const { return m_bytes; }

private:
    struct Item {
        QUrl url;
        QImage image;
    };
    void evict();

    int m_countLimit;
    qint64 m_byteLimit;
    qint64 m_bytes = 0;
    std::list<Item> m_items;  // most recently used first
    QHash<QUrl, std::list<Item>::iterator> m_index;
};
