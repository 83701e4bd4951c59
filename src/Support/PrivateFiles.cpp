#include "Support/PrivateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {
constexpr QFile::Permissions ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions ownerFile = QFile::ReadOwner | QFile::WriteOwner;
}

bool PrivateFiles::makeFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    if (info.exists())
        return false;
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath() && !makeFolder(parent))
        return false;
    // Another thread or process may have made it meanwhile.
    return QDir().mkdir(info.absoluteFilePath(), ownerFolder) || QFileInfo(path).isDir();
}

void PrivateFiles::closeFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        QFile::setPermissions(path, ownerFolder);
}

void PrivateFiles::closeSubfolders(const QString& path)
{
    QDirIterator folders(path, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
        QDirIterator::Subdirectories);
    while (folders.hasNext())
        QFile::setPermissions(folders.next(), ownerFolder);
}

bool PrivateFiles::writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(ownerFile);
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

std::optional<QByteArray> PrivateFiles::readFile(const QString& path, qint64 byteLimit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > byteLimit)
        return std::nullopt;
    // Room for what the file claims to hold and one byte more, not for the whole limit: a read
    // allocates all the room it is given. Only a file that grew since, or claims no size (a
    // pipe, a device), is read on, to one byte past the limit, which tells an oversized one.
    const qint64 claimed = file.isSequential() ? 0 : std::min(file.size(), byteLimit);
    QByteArray bytes = file.read(claimed + 1);
    if (bytes.size() > claimed && file.error() == QFileDevice::NoError)
        bytes += file.read(byteLimit + 1 - bytes.size());
    if (bytes.size() > byteLimit || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}
