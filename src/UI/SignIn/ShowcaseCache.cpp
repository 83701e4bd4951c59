/*
 * Maps the showcase's cache to paths and moves the tile list to and from disk. Callers pass the
 * directory in, and reading and writing share one file name, so what writeTiles stores is what
 * readTiles and lastRefresh look at. Neither reading nor writing tells its caller about a failure.
 */
#include "UI/SignIn/ShowcaseCache.h"

#include "Support/CacheFolder.h"
#include "Support/PrivateFiles.h"
#include "Support/Sha256Hex.h"

#include <QFileInfo>

QString ShowcaseCache::defaultDirectory()
{
    static const QString directory = cacheFolder(QStringLiteral("signin-showcase"));
    return directory;
}

std::optional<QDateTime> ShowcaseCache::lastRefresh(const QString& directory)
{
    const QFileInfo info(directory + u'/' + tilesFileName);
    // The file's own modification time serves as the time of the refresh; no separate stamp is
    // kept.
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    if (!modified.isValid())
        return std::nullopt;
    return modified;
}

QString ShowcaseCache::assetPath(const QUrl& url, const QString& directory)
{
    // Hashing gives a name of fixed length without slashes, whatever the address holds. Changing
    // the encoding here would orphan the stored pictures.
    return directory + u'/' + assetFolderName + u'/' + sha256Hex(url.toString(QUrl::FullyEncoded));
}

std::vector<ShowcaseTile> ShowcaseCache::readTiles(const QString& directory)
{
    const std::optional<QByteArray> bytes = PrivateFiles::readFile(directory + u'/' + tilesFileName, tilesFileByteLimit);
    if (!bytes)
        return {};
    try {
        return ShowcaseTile::decodeList(*bytes);
    } catch (const std::exception&) {
        // A damaged or foreign file shows the placeholders until the next refresh replaces it.
        return {};
    }
}

void ShowcaseCache::writeTiles(const std::vector<ShowcaseTile>& tiles, const QString& directory)
{
    if (PrivateFiles::makeFolder(directory))
        PrivateFiles::writeFile(directory + u'/' + tilesFileName, ShowcaseTile::encodeList(tiles));
}
