#pragma once

#include "UI/SignIn/ShowcaseTile.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

// The disk layout of the sign-in showcase: "tiles-v1.json" with the tiles in mosaic order and
// "images-480" with one small picture per image address. Folders are private (0700) and files
// too (0600); every write replaces its file atomically.
namespace ShowcaseCache {
inline constexpr int assetPixels = 480;
inline const QString tilesFileName = QStringLiteral("tiles-v1.json");
inline const QString assetFolderName = QStringLiteral("images-480");
// A tile file larger than this is no file of ours.
inline constexpr qint64 tilesFileByteLimit = 1024 * 1024;

// "signin-showcase" in the application's caches folder; not created here.
QString defaultDirectory();
// When the tiles were last written; absent without a tile file.
std::optional<QDateTime> lastRefresh(const QString& directory);
// The picture of `url` inside `directory`: the SHA-256 of the address as given, no extension.
QString assetPath(const QUrl& url, const QString& directory);
// The cached tiles; a missing, oversized or malformed file is an empty list.
std::vector<ShowcaseTile> readTiles(const QString& directory);
// Replaces the tile file; a failure leaves the previous file whole and is ignored.
void writeTiles(const std::vector<ShowcaseTile>& tiles, const QString& directory);
} // namespace ShowcaseCache
