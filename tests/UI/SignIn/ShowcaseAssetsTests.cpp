/*
 * Follows showcase pictures from a list of tiles to files on disk and images in memory. Tiles
 * become download jobs, the jobs run in batches, and each stored picture lands at the path
 * ShowcaseCache::assetPath gives, after which files no tile refers to are pruned.
 * SignInShowcaseImages works on the same folder and looks in memory, then on disk, then on the
 * network. The tests use a local HTTP server and count its requests to tell a stored picture from
 * a fetched one.
 */
#include "support/Await.h"
#include "support/ImageFixtures.h"
#include "support/StaticHttpServer.h"

#include "UI/SignIn/ShowcaseAssets.h"
#include "UI/SignIn/ShowcaseCache.h"
#include "UI/SignIn/ShowcaseNetwork.h"
#include "UI/SignIn/SignInShowcaseImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QCoro/QCoroSignal>
#include <QTimer>
#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>

using testing_support::await;
using testing_support::encoded;
using testing_support::solidImage;

namespace {

using Job = ShowcaseAssets::Job;

QUrl address(const char* text)
{
    return QUrl(QString::fromLatin1(text));
}

// The title is the same for every tile, so tiles in these tests differ by their addresses alone.
ShowcaseTile tileWith(std::optional<QUrl> image, std::optional<QUrl> favicon)
{
    return { QStringLiteral("t"), {}, std::move(image), std::move(favicon) };
}

// The expected jobs are compared in order, so a case fixes the sequence as well as the sizes.
struct JobsCase {
    const char* name;
    std::vector<ShowcaseTile> tiles;
    std::vector<Job> expected;
};

class ShowcaseAssetJobs : public ::testing::TestWithParam<JobsCase> { };

// An address gives one job, sized by the role in which it is met first: 480 as an image, 64 as a
// favicon. In FaviconFirst the later use as an image does not raise the 64 to 480.
TEST_P(ShowcaseAssetJobs, TakesEachAddressOnceAtItsFirstSize)
{
    EXPECT_EQ(ShowcaseAssets::jobs(GetParam().tiles), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowcaseAssetJobs,
    ::testing::Values(
        JobsCase { "SameImageTwice", { tileWith(address("https://a/1"), {}), tileWith(address("https://a/1"), {}) }, { { address("https://a/1"), 480 } } },
        JobsCase { "FaviconFirst", { tileWith({}, address("https://a/1")), tileWith(address("https://a/1"), {}) }, { { address("https://a/1"), 64 } } },
        JobsCase { "ImageFirst", { tileWith(address("https://a/1"), {}), tileWith({}, address("https://a/1")) }, { { address("https://a/1"), 480 } } },
        JobsCase { "ImageBeforeFaviconInATile", { tileWith(address("https://a/1"), address("https://a/2")) },
            { { address("https://a/1"), 480 }, { address("https://a/2"), 64 } } },
        JobsCase { "Neither", { tileWith({}, {}) }, {} }),
    [](const auto& info) { return std::string(info.param.name); });

// The members are built in the order they are declared: folder takes its path from root, so root
// must stay above it. The folder itself does not exist until a test or the code under test creates
// it.
class ShowcaseAssetStore : public ::testing::Test {
protected:
    QString assetFile(const QUrl& url) const { return ShowcaseCache::assetPath(url, folder); }
    // Runs the whole store step, downloads and pruning, and waits for it, so that a test can look
    // at the files right afterwards.
    void store(std::vector<ShowcaseTile> tiles)
    {
        await(ShowcaseAssets::storeAssets(std::move(tiles), folder, ShowcaseAssets::downloadThrough(network)));
    }

    QTemporaryDir root;
    QString folder = root.path() + QStringLiteral("/signin-showcase");
    StaticHttpServer server;
    ShowcaseNetwork network;
};

TEST_F(ShowcaseAssetStore, DownloadsInBatchesOfFourAtMost)
{
    std::vector<ShowcaseTile> tiles;
    for (int i = 0; i < 9; ++i)
        tiles.push_back(tileWith(QUrl(QStringLiteral("https://img.example/%1.png").arg(i)), {}));
    int running = 0;
    int mostAtOnce = 0;
    std::vector<int> startedWith;  // how many were running when each started
    // The counters are captured by reference, so they and this lambda must outlive each download;
    // the await below holds the test's frame until all are done.
    auto download = [&](QUrl, int, QString) -> QCoro::Task<void> {
        ++running;
        mostAtOnce = std::max(mostAtOnce, running);
        startedWith.push_back(running);
        // The third download of the first batch fails at once; the others take a while.
        QTimer timer;
        timer.setSingleShot(true);
        // The size is read just after this download added itself, so 3 means the third to start.
        // Even a timer of 0 fires only from the event loop, which lets the fourth start before the
        // third ends.
        timer.start(startedWith.size() == 3 ? 0 : 20);
        co_await qCoro(timer).waitForTimeout();
        --running;
    };
    await(ShowcaseAssets::storeAssets(tiles, folder, download));
    // A new batch waits for the whole previous one. If a free slot were refilled at once, the
    // early end of the third download would let the fifth start with 4 running instead of 1.
    EXPECT_EQ(startedWith, (std::vector<int> { 1, 2, 3, 4, 1, 2, 3, 4, 1 }));
    EXPECT_EQ(mostAtOnce, 4);
}

TEST_F(ShowcaseAssetStore, StoresSmallPicturesAndPrunesTheRest)
{
    server.serve(QStringLiteral("/photo.jpg"), StaticHttpServer::Response(encoded(solidImage(1200, 800), "jpeg"), "image/jpeg"));
    server.serve(QStringLiteral("/icon.png"), StaticHttpServer::Response(encoded(solidImage(256, 256, QColor(0, 0, 0, 0), true)), "image/png"));
    server.serve(QStringLiteral("/page.html"), StaticHttpServer::Response("<html>not a picture</html>", "text/html"));
    const QUrl photo = server.url(QStringLiteral("/photo.jpg"));
    const QUrl icon = server.url(QStringLiteral("/icon.png"));
    const QUrl page = server.url(QStringLiteral("/page.html"));
    const QUrl missing = server.url(QStringLiteral("/missing.png"));

    // Leftovers of several kinds for the pruning to remove: a stray file among the current
    // pictures, a folder for another size with a subfolder in it, and a plain file whose name
    // merely starts with "images".
    QDir().mkpath(folder + QStringLiteral("/images-480"));
    QDir().mkpath(folder + QStringLiteral("/images-240/old"));
    // The temporary QFile closes at the end of the statement and leaves an empty file behind.
    QFile(folder + QStringLiteral("/images-480/stray")).open(QIODevice::WriteOnly);
    QFile(folder + QStringLiteral("/imagesold")).open(QIODevice::WriteOnly);
    ShowcaseCache::writeTiles({ tileWith({}, {}) }, folder);

    store({ tileWith(photo, icon), tileWith(page, missing) });

    QImageReader photoFile(assetFile(photo));
    EXPECT_EQ(photoFile.format(), QByteArray("jpeg"));
    // The longer side is brought to 480 and the shape is kept: 1200 × 800 scaled by 0.4 is 480 ×
    // 320.
    EXPECT_EQ(photoFile.size(), QSize(480, 320));
    QImageReader iconFile(assetFile(icon));
    // The icon is fully transparent, and PNG can carry that where JPEG cannot.
    EXPECT_EQ(iconFile.format(), QByteArray("png"));
    EXPECT_EQ(iconFile.size(), QSize(64, 64));
    EXPECT_FALSE(QFileInfo::exists(assetFile(page)));
    EXPECT_FALSE(QFileInfo::exists(assetFile(missing)));
    // In Qt's permission flags 0x0070 covers the group and 0x0007 everyone else, so neither may
    // have any right to the file.
    EXPECT_EQ(QFileInfo(assetFile(photo)).permissions() & 0x0077, 0);

    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/images-480/stray")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/images-240")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/imagesold")));
    // Pruning goes by the picture files and leaves the tile list in the same folder alone.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/tiles-v1.json")));

    // Stored pictures are never asked for again; pruning still runs.
    const int before = int(server.requests().size());
    store({ tileWith(photo, {}) });
    EXPECT_EQ(int(server.requests().size()), before + 0);
    // The icon was stored a moment ago, but no tile in the new list names it.
    EXPECT_FALSE(QFileInfo::exists(assetFile(icon)));
    EXPECT_TRUE(QFileInfo::exists(assetFile(photo)));

    store({});
    EXPECT_TRUE(QDir(folder + QStringLiteral("/images-480")).isEmpty());
}

TEST_F(ShowcaseAssetStore, FetchesOnlyWebAddressesWithoutCredentials)
{
    QTemporaryDir elsewhere;
    const QString local = elsewhere.path() + QStringLiteral("/secret.png");
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are a real PNG, so it is the kind of address, not a decoding error, that keeps it
    // out of the store.
    file.write(encoded(solidImage(10, 10)));
    file.close();
    const QUrl fileURL = QUrl::fromLocalFile(local);
    const QUrl inline_(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(encoded(solidImage(4, 4)).toBase64()));
    store({ tileWith(fileURL, inline_) });
    EXPECT_FALSE(QFileInfo::exists(assetFile(fileURL)));
    EXPECT_FALSE(QFileInfo::exists(assetFile(inline_)));

    server.serve(QStringLiteral("/a.png"), StaticHttpServer::Response(encoded(solidImage(10, 10)), "image/png"));
    store({ tileWith(server.url(QStringLiteral("/a.png")), {}) });
    // The count also covers the first call, which must not have reached the server.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(server.requests().front().headers.contains("authorization"));
    EXPECT_FALSE(server.requests().front().headers.contains("cookie"));
}

TEST_F(ShowcaseAssetStore, TileImagesLoadOncePerAddressAndRetryAfterAFailure)
{
    server.serve(QStringLiteral("/a.png"), StaticHttpServer::Response(encoded(solidImage(600, 300)), "image/png"));
    const QUrl url = server.url(QStringLiteral("/a.png"));
    SignInShowcaseImages images(folder, network);
    EXPECT_TRUE(images.cachedImage(url).isNull());
    // Both requests are made before either is awaited, so the second has to join the download
    // already under way.
    auto first = images.image(url, 480);
    auto second = images.image(url, 480);
    const QImage a = await(std::move(first));
    const QImage b = await(std::move(second));
    EXPECT_EQ(a.size(), QSize(480, 240));
    // Equal cache keys mean that both callers share one image, not two decoded copies with the
    // same pixels.
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_EQ(server.requestCount(QStringLiteral("/a.png")), 1);
    EXPECT_TRUE(QFileInfo::exists(assetFile(url)));
    // From memory, even once the file is gone.
    QFile::remove(assetFile(url));
    EXPECT_EQ(images.cachedImage(url).cacheKey(), a.cacheKey());

    const QUrl broken = server.url(QStringLiteral("/broken.png"));
    EXPECT_TRUE(await(images.image(broken, 64)).isNull());
    EXPECT_TRUE(await(images.image(broken, 64)).isNull());
    // Two requests for two calls: a failure is not remembered, so a later attempt can succeed.
    EXPECT_EQ(server.requestCount(QStringLiteral("/broken.png")), 2);

    // A stored file is read before anything is downloaded; the stored size wins.
    server.serve(QStringLiteral("/icon.png"), StaticHttpServer::Response(encoded(solidImage(300, 300)), "image/png"));
    const QUrl icon = server.url(QStringLiteral("/icon.png"));
    SignInShowcaseImages other(folder, network);
    EXPECT_EQ(await(other.image(icon, 64)).size(), QSize(64, 64));
    // A new object starts with empty memory, which forces it to the file. That file was stored at
    // 64, and asking for 480 neither enlarges it nor downloads it again.
    SignInShowcaseImages later(folder, network);
    EXPECT_EQ(await(later.image(icon, 480)).size(), QSize(64, 64));
    EXPECT_EQ(server.requestCount(QStringLiteral("/icon.png")), 1);
}

} // namespace
