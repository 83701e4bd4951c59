#pragma once

#include "Support/CacheDirectory.h"
#include "Support/SerialQueue.h"

#include <QFuture>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <optional>

// Downsampled article images on disk across runs, within a file count and a byte total.
// Lead images (those the front page shows at the top) are pruned only after every other file.
// Every file operation and every use of the lead files runs on the cache's own queue.
// Never fails outward: a read failure is a miss, a write failure leaves the folder as it was.
class ArticleImageCache {
public:
    static constexpr qsizetype maxInputBytes = 20 * 1024 * 1024;
    static constexpr int maxPixelSize = 1600;
    static constexpr int minWidth = 400;
    static constexpr int minHeight = 200;

    // `directory` absent: the "article-images" folder of the application's cache folder.
    // Touches no file.
    ArticleImageCache(std::optional<QString> directory, int capacity, qint64 byteLimit);

    QString directory() const { return m_folder.path(); }
    int capacity() const { return m_capacity; }
    qint64 byteLimit() const { return m_byteLimit; }
    QString filePath(const QString& url) const;

    // The stored picture, decoded on the queue, or a null image; the caller waits.
    QImage image(const QString& url);
    // The same read without blocking the caller.
    QFuture<QImage> imageInBackground(const QString& url);
    // Makes the files of `urls` the lead files, replacing the previous ones.
    void prioritize(const QStringList& urls);
    // Downsamples, encodes, writes and prunes on the queue; returns at once. Bytes over
    // 20 MiB are ignored.
    void save(const QByteArray& bytes, const QString& url);

    // Blocks until every queued write and pruning has run.
    void waitForWrites();

private:
    QImage read(const QString& path) const;
    void store(const QByteArray& bytes, const QString& path);
    void prune() const;

    CacheDirectory m_folder;
    int m_capacity;
    qint64 m_byteLimit;
    QSet<QString> m_leadFiles;  // used on the queue only
    SerialQueue m_queue;
};
