#pragma once

#include "Support/ImageDiskCache.h"

#include <optional>

// Favicons on disk across runs, each re-rendered as a 64 by 64 PNG, keeping the most
// recently written `capacity` files. Never fails outward: a read failure is a miss, a write
// failure leaves the folder as it was.
class FaviconCache : public ImageDiskCache {
public:
    static constexpr int side = 64;
    // Far above any 64 by 64 PNG; a larger file is a miss.
    static constexpr qint64 fileByteLimit = 1024 * 1024;

    // `directory` absent: the "favicons" folder of the application's cache folder.
    // Touches no file.
    FaviconCache(std::optional<QString> directory, int capacity);
    // Lets queued writes finish while this cache's own state still exists.
    ~FaviconCache();

    int capacity() const { return m_capacity; }

    // Renders, writes and prunes on the queue; returns at once.
    void save(const QImage& image, const QString& url);

    // `image` scaled to fit 64 by 64 pixels (small ones enlarged), centred on transparency.
    static QImage render(const QImage& image);

private:
    void prune() const;

    int m_capacity;
};
