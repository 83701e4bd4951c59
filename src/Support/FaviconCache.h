#pragma once

#include "Support/CacheDirectory.h"
#include "Support/SerialQueue.h"

#include <QFuture>
#include <QImage>
#include <optional>

// Favicons on disk across runs, each re-rendered as a 64 by 64 PNG, keeping the most
// recently written `capacity` files. Every file operation runs on the cache's own queue.
// Never fails outward: a read failure is a miss, a write failure leaves the folder as it was.
class FaviconCache {
public:
    static constexpr int side = 64;

    // `directory` absent: the "favicons" folder of the application's cache folder.
    // Touches no file.
    FaviconCache(std::optional<QString> directory, int capacity);

    QString directory() const { return m_folder.path(); }
    int capacity() const { return m_capacity; }
    QString filePath(const QString& url) const;

    // The stored favicon or a null image; blocks the caller until the read is done.
    QImage image(const QString& url);
    // The same read without blocking the caller.
    QFuture<QImage> imageInBackground(const QString& url);
    // Renders, writes and prunes on the queue; returns at once.
    void save(const QImage& image, const QString& url);

    // Blocks until every queued write and pruning has run.
    void waitForWrites();

    // `image` scaled to fit 64 by 64 pixels (small ones enlarged), centred on transparency.
    static QImage render(const QImage& image);

private:
    QImage read(const QString& path) const;
    void prune() const;

    CacheDirectory m_folder;
    int m_capacity;
    SerialQueue m_queue;
};
