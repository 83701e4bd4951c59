#pragma once

#include <QByteArray>
#include <QString>

// Files that hold the user's data: folders readable by the owner only (0700), files too (0600).
namespace PrivateFiles {
// Creates `path` and any missing parent, each new folder with mode 0700. True when the
// folder exists afterwards.
bool makeFolder(const QString& path);
// Replaces `path` with `bytes` atomically (a temporary file renamed over it), mode 0600.
bool writeFile(const QString& path, const QByteArray& bytes);
} // namespace PrivateFiles
