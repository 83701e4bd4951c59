#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The folder of one image disk cache: one file per image address, named after the SHA-256
// digest of the address text. Plain file operations; the caches call them on their queues.
class CacheDirectory {
public:
    struct Entry {
        QString path;
        QString name;
        qint64 size = 0;     // 0 when it cannot be read
        QDateTime modified;  // invalid when it cannot be read: older than any date
    };

    // Files over `fileByteLimit` bytes read as missing.
    CacheDirectory(QString path, QString extension, qint64 fileByteLimit);

    QString path() const { return m_path; }
    // The file of an image address, taken exactly as given: no normalisation.
    QString filePath(const QString& url) const;
    QString fileName(const QString& url) const;

    // The bytes of a file; empty when it cannot be read or is too large. Creates nothing.
    QByteArray read(const QString& filePath) const;
    // Creates the folder (mode 0700) when needed, else gives it that mode, and replaces the
    // file atomically (mode 0600).
    bool write(const QString& filePath, const QByteArray& bytes) const;
    // The visible files of the folder in listing order; empty when it cannot be listed.
    QList<Entry> entries() const;
    // Sorts `entries` oldest first, keeping the listing order among equal dates.
    static void sortOldestFirst(QList<Entry>& entries);

private:
    QString m_path;
    QString m_extension;
    qint64 m_fileByteLimit;
};
