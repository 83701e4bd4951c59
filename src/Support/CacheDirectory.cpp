/*
 * Maps image addresses to files in one folder and reads, writes and lists them. It keeps no index:
 * names are computed from the address, and sizes and dates are taken from the file system at each
 * listing.
 */
#include "Support/CacheDirectory.h"

#include "Support/PrivateFiles.h"
#include "Support/Sha256Hex.h"

#include <QDir>
#include <algorithm>

CacheDirectory::CacheDirectory(QString path, QString extension, qint64 fileByteLimit)
    : m_path(std::move(path))
    , m_extension(std::move(extension))
    , m_fileByteLimit(fileByteLimit)
{
}

QString CacheDirectory::fileName(const QString& url) const
{
    // The digest has a fixed length and only hexadecimal digits, so an address with slashes or of
    // great length still gives a valid file name.
    return sha256Hex(url) + u'.' + m_extension;
}

QString CacheDirectory::filePath(const QString& url) const
{
    return m_path + u'/' + fileName(url);
}

QByteArray CacheDirectory::read(const QString& filePath) const
{
    // A failed read and an empty file look the same to the caller.
    return PrivateFiles::readFile(filePath, m_fileByteLimit).value_or(QByteArray());
}

bool CacheDirectory::write(const QString& filePath, const QByteArray& bytes) const
{
    if (!PrivateFiles::makeFolder(m_path))
        return false;
    // A folder an older build made with a looser mode is the owner's alone from now on too.
    PrivateFiles::closeFolder(m_path);
    return PrivateFiles::writeFile(filePath, bytes);
}

QList<CacheDirectory::Entry> CacheDirectory::entries() const
{
    QList<Entry> result;
    const QFileInfoList infos = QDir(m_path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& info : infos) {
        const qint64 size = info.size();
        result.append(Entry { info.absoluteFilePath(), info.fileName(), size > 0 ? size : 0, info.lastModified() });
    }
    return result;
}

void CacheDirectory::sortOldestFirst(QList<Entry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Two invalid dates compare as equal, since neither precedes the other. The sort needs
        // that consistency to be well defined.
        if (!a.modified.isValid())
            return b.modified.isValid();
        return b.modified.isValid() && a.modified < b.modified;
    });
}
