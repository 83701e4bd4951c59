/*
 * Runs the favicon cache against folders on disk and checks the pictures it gives back, the files
 * it leaves and their permissions. Saves finish in the background, so the tests that save call
 * waitForWrites before they read, age or count files. They find a cached file through filePath,
 * which lets them change it behind the cache's back and watch what the next read makes of it.
 */
#include "CacheTestFolder.h"
#include "support/Await.h"
#include "support/ImageFixtures.h"

#include "Support/FaviconCache.h"
#include "Support/Sha256Hex.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using testing_support::solidImage;

namespace {

// A source size and the area its picture must fill once it is scaled into the square with its
// proportions kept.
struct RenderCase {
    QSize source;
    QRect opaque;  // where the picture lands in the 64 by 64 file
};

class FaviconRender : public ::testing::TestWithParam<RenderCase> { };

TEST_P(FaviconRender, ScalesToFitAndCentresOnTransparency)
{
    CacheTestFolder folder;
    FaviconCache cache(folder.path(), 8);
    const auto& c = GetParam();
    cache.save(solidImage(c.source.width(), c.source.height(), Qt::red), QStringLiteral("https://a.example/icon.png"));
    cache.waitForWrites();

    const QImage stored = cache.image(QStringLiteral("https://a.example/icon.png"));
    ASSERT_EQ(stored.size(), QSize(64, 64));
    ASSERT_TRUE(stored.hasAlphaChannel());
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int alpha = qAlpha(stored.pixel(x, y));
            // One pixel on either side of the edge goes unchecked, since smooth scaling may blend
            // there. For the 32 by 16 source, whose picture fills rows 16 to 47, rows 17 to 46
            // must be opaque and rows 0 to 14 and 49 to 63 clear.
            if (c.opaque.adjusted(1, 1, -1, -1).contains(x, y)) {
                ASSERT_EQ(alpha, 255) << x << "," << y;
            } else if (!c.opaque.adjusted(-1, -1, 1, 1).contains(x, y)) {
                ASSERT_EQ(alpha, 0) << x << "," << y;
            }
        }
    }
}

// The longer side becomes 64 and the space left over is split evenly: 10 by 40 grows 1.6 times to
// 16 by 64, which leaves (64 - 16) / 2 = 24 columns on the left.
INSTANTIATE_TEST_SUITE_P(Sizes, FaviconRender,
    ::testing::Values(RenderCase { { 16, 16 }, { 0, 0, 64, 64 } },   // enlarged four times
        RenderCase { { 32, 16 }, { 0, 16, 64, 32 } },                 // bands of 16 above and below
        RenderCase { { 10, 40 }, { 24, 0, 16, 64 } },
        RenderCase { { 256, 256 }, { 0, 0, 64, 64 } }));

TEST(FaviconCache, KeepsTheMostRecentlyWrittenFilesUpToItsCapacity)
{
    CacheTestFolder folder;
    FaviconCache cache(folder.path(), 3);
    const QStringList urls = { "https://a.example/1", "https://a.example/2", "https://a.example/3" };
    for (const QString& url : urls)
        cache.save(solidImage(16, 16), url);
    cache.waitForWrites();
    // The second is the oldest; the first was written long ago but then again just now.
    CacheTestFolder::age(cache.filePath(urls[0]), 300);
    CacheTestFolder::age(cache.filePath(urls[1]), 600);
    CacheTestFolder::age(cache.filePath(urls[2]), 100);
    // Writing the first address again replaces its file and renews its time, so the count stays at
    // three. The fourth address then exceeds the capacity, and the file aged 600 seconds has to go
    // while the one aged 100 stays. Eviction by order of first saving would drop the first address
    // instead.
    cache.save(solidImage(16, 16), urls[0]);
    cache.save(solidImage(16, 16), QStringLiteral("https://a.example/4"));
    cache.waitForWrites();

    EXPECT_EQ(CacheTestFolder::fileCount(folder.path()), 3);
    EXPECT_FALSE(QFileInfo::exists(cache.filePath(urls[1])));
    EXPECT_TRUE(QFileInfo::exists(cache.filePath(urls[0])));
    EXPECT_TRUE(QFileInfo::exists(cache.filePath(urls[2])));
    EXPECT_TRUE(QFileInfo::exists(cache.filePath(QStringLiteral("https://a.example/4"))));
}

TEST(FaviconCache, KeysAreTheAddressTextExactly)
{
    CacheTestFolder folder;
    FaviconCache cache(folder.path(), 8);
    // The two addresses differ only in the case of the host. Different colours show that each read
    // finds its own file and not merely some file.
    cache.save(solidImage(16, 16, Qt::red), QStringLiteral("https://Example.com/favicon.ico"));
    cache.save(solidImage(16, 16, Qt::blue), QStringLiteral("https://example.com/favicon.ico"));
    cache.waitForWrites();

    EXPECT_EQ(CacheTestFolder::fileCount(folder.path()), 2);
    EXPECT_EQ(cache.image(QStringLiteral("https://Example.com/favicon.ico")).pixelColor(32, 32), QColor(Qt::red));
    EXPECT_EQ(cache.image(QStringLiteral("https://example.com/favicon.ico")).pixelColor(32, 32), QColor(Qt::blue));
    // A trailing slash makes another key, so this is a miss.
    EXPECT_TRUE(cache.image(QStringLiteral("https://example.com/favicon.ico/")).isNull());
}

TEST(FaviconCache, MissesLeaveTheDiskAsItWas)
{
    CacheTestFolder folder;
    FaviconCache cache(folder.path(), 8);
    EXPECT_TRUE(cache.image(QStringLiteral("https://a.example/x")).isNull());
    EXPECT_TRUE(CacheTestFolder::result(cache.imageInBackground(QStringLiteral("https://a.example/x"))).isNull());
    // Neither kind of read may create the folder; only a save does.
    EXPECT_FALSE(QFileInfo::exists(folder.path()));

    // A file that does not decode is a miss and stays.
    cache.save(solidImage(16, 16), QStringLiteral("https://a.example/x"));
    cache.waitForWrites();
    QFile corrupt(cache.filePath(QStringLiteral("https://a.example/x")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly | QIODevice::Truncate));
    corrupt.write("not a png");
    corrupt.close();
    EXPECT_TRUE(cache.image(QStringLiteral("https://a.example/x")).isNull());
    EXPECT_TRUE(QFileInfo::exists(corrupt.fileName()));
}

TEST(FaviconCache, AnOversizedFileIsAMissUntilTheNextSaveReplacesIt)
{
    CacheTestFolder folder;
    FaviconCache cache(folder.path(), 8);
    const QString url = QStringLiteral("https://a.example/x");
    // The limit itself is still accepted and one byte more is refused, by the direct and the
    // background read alike.
    for (const qint64 size : { FaviconCache::fileByteLimit, FaviconCache::fileByteLimit + 1 }) {
        SCOPED_TRACE(size);
        cache.save(solidImage(16, 16), url);
        cache.waitForWrites();
        // Zeros after the PNG's end leave it decodable: only the size changes (sparsely).
        QFile file(cache.filePath(url));
        ASSERT_TRUE(file.resize(size));
        const bool fits = size <= FaviconCache::fileByteLimit;
        EXPECT_EQ(!cache.image(url).isNull(), fits);
        EXPECT_EQ(!CacheTestFolder::result(cache.imageInBackground(url)).isNull(), fits);

        // The refused file must not block its address: a save writes a small PNG over it, and
        // reads work again.
        cache.save(solidImage(16, 16), url);
        cache.waitForWrites();
        EXPECT_LT(QFileInfo(file.fileName()).size(), FaviconCache::fileByteLimit);
        EXPECT_FALSE(cache.image(url).isNull());
    }
}

TEST(FaviconCache, CreatesItsFolderAndFilesForTheOwnerOnly)
{
    CacheTestFolder folder;
    // Both levels are missing at first, so the parent made on the way is checked for its mode as
    // well.
    const QString nested = folder.path(QStringLiteral("app/favicons"));
    FaviconCache cache(nested, 8);
    cache.save(solidImage(16, 16), QStringLiteral("https://a.example/x"));
    cache.waitForWrites();

    for (const QString& dir : { folder.path(QStringLiteral("app")), nested })
        EXPECT_EQ(CacheTestFolder::mode(dir), 0700) << dir.toStdString();
    EXPECT_EQ(CacheTestFolder::mode(cache.filePath(QStringLiteral("https://a.example/x"))), 0600);
}

TEST(FaviconCache, FileNamesAreSha256DigestsOfTheAddress)
{
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    // Slashes and letters outside ASCII must also end up as plain hex digits, or the address could
    // not serve as a file name.
    for (const QString& text : { QString(), QStringLiteral("https://a.example/"), QStringLiteral("ü/ß") })
        EXPECT_TRUE(hex.match(sha256Hex(text)).hasMatch()) << text.toStdString();
    // The pattern would accept any 64 lower-case hex digits; fixed digests pin the algorithm too.
    EXPECT_EQ(sha256Hex(QString()), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(sha256Hex(QStringLiteral("abc")), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));

    FaviconCache cache(QStringLiteral("/tmp/f"), 1);
    EXPECT_EQ(cache.filePath(QStringLiteral("abc")), QStringLiteral("/tmp/f/") + sha256Hex(QStringLiteral("abc")) + QStringLiteral(".png"));
}

} // namespace
