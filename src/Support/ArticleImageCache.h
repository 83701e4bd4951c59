#pragma once

#include "Support/ImageDiskCache.h"

#include <QSet>
#include <QStringList>
#include <optional>

// Downsampled article images on disk across runs, within a file count and a byte total.
// Lead images (those the front page shows at the top) are pruned only after every other file.
// The lead files too are used on the cache's queue only. Never fails outward: a read failure
// is a miss, a write failure leaves the folder as it was.
class ArticleImageCache : public ImageDiskCache {
public:
    // Larger downloads are never stored, and a larger file in the folder is a miss.
    static constexpr qsizetype maxInputBytes = 20 * 1024 * 1024;
    static constexpr int maxPixelSize = 1600;
    static constexpr int minWidth = 400;
    static constexpr int minHeight = 200;

    // `directory` absent: the "article-images" folder of the application's cache folder.
    // Touches no file.
    ArticleImageCache(std::optional<QString> directory, int capacity, qint64 byteLimit);
    // Lets queued writes finish while this cache's own state still exists.
    ~ArticleImageCache();

    int capacity() const { return m_capacity; }
    qint64 byteLimit() const { return m_byteLimit; }
    // Makes the files of `urls` the lead files, replacing the previous ones.
    void prioritize(const QStringList& urls);
    // Downsamples, encodes, writes and prunes on the queue; returns at once. Bytes over
    // 20 MiB are ignored.
    void save(const QByteArray& bytes, const QString& url);

private:
    void store(const QByteArray& bytes, const QString& path);
    void prune() const;

    int m_capacity;
    qint64 m_byteLimit;
    QSet<QString> m_leadFiles;
};
