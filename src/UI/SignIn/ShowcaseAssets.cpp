/*
 * Keeps a folder of reduced pictures in step with a list of tiles. The tiles become a list of
 * distinct addresses; those without a file are downloaded in batches, and pruning then deletes
 * what the full list does not name. A download fetches the bytes, then decodes, shrinks and writes
 * them on a separate thread pool. The file's existence is the only record of success, so a picture
 * that failed is tried again at the next run.
 */
#include "UI/SignIn/ShowcaseAssets.h"

#include "Support/ImageDecoder.h"
#include "Support/ImageRequest.h"
#include "Support/PrivateFiles.h"
#include "Support/RunInBackground.h"
#include "UI/SignIn/ShowcaseCache.h"
#include "UI/SignIn/ShowcaseNetwork.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSet>

namespace {
QThreadPool& showcaseEncoders()
{
    static QThreadPool pool;
    return pool;
}

// A link to a folder also counts as a directory, so it is told apart here: the link itself is
// removed and the folder it points to keeps its contents.
void showcaseRemove(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}
} // namespace

std::vector<ShowcaseAssets::Job> ShowcaseAssets::jobs(const std::vector<ShowcaseTile>& tiles)
{
    std::vector<Job> result;
    QSet<QString> taken;
    const auto take = [&](const std::optional<QUrl>& url, int pixels) {
        if (!url)
            return;
        // The same encoded form that ShowcaseCache::assetPath hashes, so one key stands for one
        // file.
        const QString key = url->toString(QUrl::FullyEncoded);
        if (taken.contains(key))
            return;
        // The first use sets the size: an address met first as a favicon is made at 64 pixels,
        // even if a later tile has it as its image.
        taken.insert(key);
        result.push_back({ *url, pixels });
    };
    for (const ShowcaseTile& tile : tiles) {
        take(tile.imageURL, imagePixels);
        take(tile.faviconURL, faviconPixels);
    }
    return result;
}

QCoro::Task<void> ShowcaseAssets::storeAssets(std::vector<ShowcaseTile> tiles, QString directory, Download download)
{
    const std::vector<Job> all = jobs(tiles);
    PrivateFiles::makeFolder(directory + u'/' + ShowcaseCache::assetFolderName);
    std::vector<Job> missing;
    for (const Job& job : all) {
        if (!QFileInfo::exists(ShowcaseCache::assetPath(job.url, directory)))
            missing.push_back(job);
    }
    // Ten missing pictures start at 0, 4 and 8, the last batch holding two.
    for (size_t start = 0; start < missing.size(); start += batchSize) {
        // The downloads of a batch run together; the next batch waits for the slowest.
        std::vector<QCoro::Task<void>> batch;
        // A QCoro task starts running when it is called, so this loop starts the whole batch and
        // the awaits below only collect it.
        for (size_t index = start; index < std::min(start + batchSize, missing.size()); ++index)
            batch.push_back(download(missing[index].url, missing[index].pixels, directory));
        for (QCoro::Task<void>& running : batch)
            co_await running;
    }
    // The full list goes in, not `missing`; otherwise the pictures already on disk would be
    // deleted.
    prune(all, directory);
}

ShowcaseAssets::Download ShowcaseAssets::downloadThrough(ShowcaseNetwork& network)
{
    // The network is held by reference and must outlive the returned function and its running
    // downloads.
    return [&network](QUrl url, int pixels, QString directory) { return download(url, pixels, directory, network); };
}

QCoro::Task<void> ShowcaseAssets::download(QUrl url, int pixels, QString directory, ShowcaseNetwork& network)
{
    if (!ImageRequest::isFetchable(url))
        co_return;
    QFuture<std::optional<QByteArray>> fetching = network.image(url);
    const std::optional<QByteArray> body = co_await fetching;
    if (!body)
        co_return;
    QFuture<bool> storing = runInBackground(showcaseEncoders(),
        [bytes = *body, url, pixels, directory] { return storeAsset(bytes, url, pixels, directory); });
    // Awaited so that the file is in place before the batch ends; a false result is dropped.
    co_await storing;
}

bool ShowcaseAssets::storeAsset(const QByteArray& bytes, const QUrl& url, int maxPixelSize, const QString& directory)
{
    const QImage thumbnail = ImageDecoder::thumbnail(bytes, maxPixelSize);
    if (thumbnail.isNull())
        return false;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, thumbnail.hasAlphaChannel() ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    writer.setQuality(82);
    if (!writer.write(thumbnail))
        return false;
    return PrivateFiles::makeFolder(directory + u'/' + ShowcaseCache::assetFolderName)
        && PrivateFiles::writeFile(ShowcaseCache::assetPath(url, directory), encoded);
}

void ShowcaseAssets::prune(const std::vector<Job>& jobs, const QString& directory)
{
    QSet<QString> keep;
    for (const Job& job : jobs)
        keep.insert(QFileInfo(ShowcaseCache::assetPath(job.url, directory)).fileName());
    const QDir assets(directory + u'/' + ShowcaseCache::assetFolderName);
    // Hidden and system entries are listed too, so that stray dot files and broken links also go.
    for (const QString& name : assets.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!keep.contains(name))
            showcaseRemove(assets.filePath(name));
    }
    const QDir showcase(directory);
    for (const QString& name : showcase.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A folder "images-240" would go, while "images-480" and the tile file stay.
        if (name.startsWith(QStringLiteral("images")) && name != ShowcaseCache::assetFolderName)
            showcaseRemove(showcase.filePath(name));
    }
}
