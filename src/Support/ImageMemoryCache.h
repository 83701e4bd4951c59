#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <list>
#include <optional>

// Decoded images by address and the size they were asked for (an empty size: as they came),
// bounded by a count and by their bytes; the least recently used go first, the lead images
// (those a page shows first when it comes back) only after every other. GUI thread only.
class ImageMemoryCache {
public:
    struct Key {
        QUrl url;
        QSize size;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.url, key.size.width(), key.size.height()); }
    };

    ImageMemoryCache(int countLimit, qint64 byteLimit);

    std::optional<QImage> object(const Key& key);
    // Whether `key` is held, without making it the most recently used.
    bool contains(const Key& key) const { return m_index.contains(key); }
    // An image larger than the byte limit on its own is not kept.
    void insert(const Key& key, const QImage& image);
    // Makes the images of `urls`, at any size, the lead images, replacing the previous ones.
    void setLeadURLs(QSet<QUrl> urls);
    void clear();

    int count() const { return int(m_index.size()); }
    qint64 bytes() const { return m_bytes; }

private:
    struct Item {
        Key key;
        QImage image;
    };
    void evict();

    int m_countLimit;
    qint64 m_byteLimit;
    qint64 m_bytes = 0;
    QSet<QUrl> m_leadURLs;
    std::list<Item> m_items;  // most recently used first
    QHash<Key, std::list<Item>::iterator> m_index;
};
