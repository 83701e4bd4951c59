#include "CacheTestFolder.h"
#include "support/Await.h"
#include "support/ImageFixtures.h"

#include "Support/ArticleImageCache.h"

#include <QFileInfo>
#include <QImageReader>
#include <future>
#include <gtest/gtest.h>

using testing_support::encoded;
using testing_support::solidImage;

namespace {

const QString url = QStringLiteral("https://news.example/lead.jpg");

struct StoreCase {
    const char* name;
    QImage image;
    std::optional<QSize> storedSize;  // absent: nothing stored
    QByteArray storedFormat;
};

class ArticleImageStore : public ::testing::TestWithParam<StoreCase> { };

TEST_P(ArticleImageStore, DownsamplesAndChoosesTheFormat)
{
    CacheTestFolder folder;
    ArticleImageCache cache(folder.path(), 8, 64 * 1024 * 1024);
    const auto& c = GetParam();
    cache.save(encoded(c.image, "png"), url);
    cache.waitForWrites();

    const QString file = cache.filePath(url);
    if (!c.storedSize) {
        EXPECT_FALSE(QFileInfo::exists(file));
        return;
    }
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), c.storedFormat);
    EXPECT_EQ(reader.size(), *c.storedSize);
    EXPECT_EQ(cache.image(url).size(), *c.storedSize);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ArticleImageStore,
    ::testing::Values(StoreCase { "opaque_large", solidImage(3200, 2400), QSize(1600, 1200), "jpeg" },
        StoreCase { "wide_strip", solidImage(4000, 400), std::nullopt, {} },  // becomes 1600 by 160
        StoreCase { "transparent", solidImage(600, 300, QColor(0, 0, 0, 100), true), QSize(600, 300), "png" },
        StoreCase { "smallest_kept", solidImage(400, 200), QSize(400, 200), "jpeg" },
        StoreCase { "too_narrow", solidImage(399, 1000), std::nullopt, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArticleImageCache, AcceptsInputUpToTwentyMiB)
{
    // A PNG decoder stops at the picture's end, so padding keeps the bytes decodable.
    QByteArray exact = encoded(solidImage(500, 300));
    exact.append(QByteArray(ArticleImageCache::maxInputBytes - exact.size(), '\0'));
    const QByteArray over = exact + '\0';

    CacheTestFolder folder;
    ArticleImageCache cache(folder.path(), 8, 64 * 1024 * 1024);
    cache.save(exact, QStringLiteral("https://a.example/exact"));
    cache.save(over, QStringLiteral("https://a.example/over"));
    cache.waitForWrites();
    EXPECT_TRUE(QFileInfo::exists(cache.filePath(QStringLiteral("https://a.example/exact"))));
    EXPECT_FALSE(QFileInfo::exists(cache.filePath(QStringLiteral("https://a.example/over"))));
}

TEST(ArticleImageCache, UndecodableOrOversizedPicturesAreNotWritten)
{
    CacheTestFolder folder;
    const QByteArray picture = encoded(solidImage(800, 400), "jpeg");
    ArticleImageCache tight(folder.path(), 8, 100);  // the encoded picture exceeds the limit
    tight.save(picture, url);
    tight.save("not an image", QStringLiteral("https://a.example/text"));
    tight.waitForWrites();
    EXPECT_FALSE(QFileInfo::exists(folder.path()));
}

class ArticleImagePruning : public ::testing::Test {
protected:
    // Writes `count` pictures, each one second older than the next.
    QStringList fill(ArticleImageCache& cache, int count, const QString& prefix = QStringLiteral("https://a.example/"))
    {
        QStringList urls;
        for (int i = 0; i < count; ++i) {
            urls.append(prefix + QString::number(i));
            cache.save(picture, urls.last());
        }
        cache.waitForWrites();
        for (int i = 0; i < count; ++i)
            CacheTestFolder::age(cache.filePath(urls[i]), 1000 - i);
        return urls;
    }

    CacheTestFolder folder;
    const QByteArray picture = encoded(solidImage(400, 200), "jpeg");
};

TEST_F(ArticleImagePruning, DeletesTheOldestUnmarkedFileFirst)
{
    ArticleImageCache cache(folder.path(), 4, 64 * 1024 * 1024);
    const QStringList urls = fill(cache, 4);
    cache.prioritize({ urls[0] });
    cache.save(picture, QStringLiteral("https://a.example/new"));
    cache.waitForWrites();

    EXPECT_EQ(CacheTestFolder::fileCount(folder.path()), 4);
    EXPECT_TRUE(QFileInfo::exists(cache.filePath(urls[0])));  // the oldest, but a lead image
    EXPECT_FALSE(QFileInfo::exists(cache.filePath(urls[1])));
}

TEST_F(ArticleImagePruning, WhenEveryOldFileLeadsTheNewOneGoes)
{
    ArticleImageCache cache(folder.path(), 4, 64 * 1024 * 1024);
    const QStringList urls = fill(cache, 4);
    cache.prioritize(urls);
    cache.save(picture, QStringLiteral("https://a.example/new"));
    cache.waitForWrites();

    EXPECT_FALSE(QFileInfo::exists(cache.filePath(QStringLiteral("https://a.example/new"))));
    for (const QString& lead : urls)
        EXPECT_TRUE(QFileInfo::exists(cache.filePath(lead)));

    // An empty list removes every mark; marking a URL without a file changes nothing.
    cache.prioritize({ QStringLiteral("https://a.example/none") });
    cache.save(picture, QStringLiteral("https://a.example/newer"));
    cache.waitForWrites();
    EXPECT_FALSE(QFileInfo::exists(cache.filePath(urls[0])));
    EXPECT_TRUE(QFileInfo::exists(cache.filePath(QStringLiteral("https://a.example/newer"))));
}

TEST_F(ArticleImagePruning, KeepsTheBytesWithinTheLimitEvenUnderTheCount)
{
    ArticleImageCache probe(folder.path(QStringLiteral("probe")), 100, 64 * 1024 * 1024);
    probe.save(picture, url);
    probe.waitForWrites();
    const qint64 fileSize = QFileInfo(probe.filePath(url)).size();
    ASSERT_GT(fileSize, 0);

    // Room for two and a half files by bytes, for a hundred by count.
    ArticleImageCache cache(folder.path(), 100, fileSize * 5 / 2);
    const QStringList urls = fill(cache, 2);
    cache.save(picture, QStringLiteral("https://a.example/new"));
    cache.waitForWrites();

    EXPECT_EQ(CacheTestFolder::fileCount(folder.path()), 2);
    EXPECT_FALSE(QFileInfo::exists(cache.filePath(urls[0])));
    EXPECT_TRUE(QFileInfo::exists(cache.filePath(urls[1])));
}

TEST(ArticleImageCache, ReadsAreMissesForMissingOrCorruptFiles)
{
    CacheTestFolder folder;
    ArticleImageCache cache(folder.path(), 8, 64 * 1024 * 1024);
    EXPECT_TRUE(cache.image(url).isNull());
    EXPECT_TRUE(CacheTestFolder::result(cache.imageInBackground(url)).isNull());
    EXPECT_FALSE(QFileInfo::exists(folder.path()));

    cache.save(encoded(solidImage(800, 400), "jpeg"), url);
    cache.waitForWrites();
    EXPECT_EQ(CacheTestFolder::result(cache.imageInBackground(url)).size(), QSize(800, 400));

    QFile corrupt(cache.filePath(url));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly | QIODevice::Truncate));
    corrupt.write("garbage");
    corrupt.close();
    EXPECT_TRUE(cache.image(url).isNull());
    EXPECT_TRUE(QFileInfo::exists(corrupt.fileName()));
}

} // namespace

// A read at once must not wait for the writes queued before it: each encodes a picture, and a
// front page brought back waited behind dozens of them.
TEST(ArticleImageCache, ReadAtOnceDoesNotWaitForQueuedWork)
{
    struct HeldCache : ArticleImageCache {
        using ArticleImageCache::ArticleImageCache;
        using ArticleImageCache::queue;
    };
    CacheTestFolder folder;
    HeldCache cache(folder.path(), 8, 64 * 1024 * 1024);
    cache.save(encoded(solidImage(800, 400), "jpeg"), url);
    cache.waitForWrites();

    std::promise<void> release;
    cache.queue().post([held = release.get_future().share()] { held.wait(); });
    cache.save(encoded(solidImage(900, 450), "jpeg"), url);
    EXPECT_EQ(cache.image(url).size(), QSize(800, 400)) << "the picture on disk, not the one still queued";
    release.set_value();
    cache.waitForWrites();
    EXPECT_EQ(cache.image(url).size(), QSize(900, 450));
}
