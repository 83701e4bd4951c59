#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Files that hold the user's data: folders readable by the owner only (0700), files too (0600).
namespace PrivateFiles {
// Creates `path` and any missing parent, each new folder with mode 0700. True when the
// folder exists afterwards.
bool makeFolder(const QString& path);
// Gives `path` mode 0700 when it is a folder already, for one made with a looser mode before.
void closeFolder(const QString& path);
// Gives every folder below `path` mode 0700, for folders that a library made with its own
// mode. Symbolic links are left alone.
void closeSubfolders(const QString& path);
// Replaces `path` with `bytes` atomically (a temporary file renamed over it), mode 0600.
bool writeFile(const QString& path, const QByteArray& bytes);
// The bytes of `path`, or absent when it cannot be read or holds more than `byteLimit` bytes:
// an oversized file is never read whole.
std::optional<QByteArray> readFile(const QString& path, qint64 byteLimit);
} // namespace PrivateFiles
