#pragma once

#include "Support/CacheDirectory.h"
#include "Support/SerialQueue.h"

#include <QFuture>
#include <QImage>

// What the image disk caches share: one folder of pictures named after their addresses, and
// one serial queue that performs every write and pruning and the background reads, so that such
// a read sees every write queued before it and pruning never overlaps a write. Pictures are
// decoded before they are handed out, so drawing them costs no decoding; a missing or
// undecodable file is a miss and stays.
class ImageDiskCache {
public:
    QString directory() const { return m_folder.path(); }
    QString filePath(const QString& url) const { return m_folder.filePath(url); }

    // The stored picture or a null image, reduced to just cover `cover` when that is not
    // empty (ImageDecoder::covering), read at once on the caller's thread: a write still queued
    // is not seen yet.
    QImage image(const QString& url, QSize cover = QSize());
    // The same read without blocking the caller.
    QFuture<QImage> imageInBackground(const QString& url, QSize cover = QSize());

    // Blocks until every queued write and pruning has run.
    void waitForWrites();

protected:
    // Files over `fileByteLimit` bytes are misses, never read whole.
    ImageDiskCache(const QString& directory, const QString& extension, const QString& queueLabel, qint64 fileByteLimit);
    ~ImageDiskCache() = default;

    const CacheDirectory& folder() const { return m_folder; }
    SerialQueue& queue() { return m_queue; }

private:
    QImage read(const QString& path, QSize cover) const;

    CacheDirectory m_folder;
    SerialQueue m_queue;  // last: it finishes its work before the folder goes
};
