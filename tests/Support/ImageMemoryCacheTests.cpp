#include "support/ImageFixtures.h"

#include "Support/ImageMemoryCache.h"

#include <gtest/gtest.h>

using testing_support::solidImage;

namespace {

ImageMemoryCache::Key address(int i, QSize size = QSize())
{
    return { QUrl(QStringLiteral("https://a.example/%1").arg(i)), size };
}

TEST(ImageMemoryCache, DropsTheLeastRecentlyUsedPastItsCount)
{
    ImageMemoryCache cache(3, 1 << 30);
    for (int i = 0; i < 3; ++i)
        cache.insert(address(i), solidImage(4, 4));
    ASSERT_TRUE(cache.object(address(0)));  // now the most recently used
    cache.insert(address(3), solidImage(4, 4));

    EXPECT_EQ(cache.count(), 3);
    EXPECT_TRUE(cache.object(address(0)));
    EXPECT_FALSE(cache.object(address(1)));
}

TEST(ImageMemoryCache, StaysWithinItsBytes)
{
    const qint64 one = solidImage(100, 100).sizeInBytes();
    ImageMemoryCache cache(100, one * 2);
    cache.insert(address(0), solidImage(100, 100));
    cache.insert(address(1), solidImage(100, 100));
    cache.insert(address(2), solidImage(100, 100));
    EXPECT_EQ(cache.bytes(), one * 2);
    EXPECT_FALSE(cache.object(address(0)));

    // Replacing an entry counts its bytes once; a picture larger than the whole limit is not kept.
    cache.insert(address(2), solidImage(100, 100));
    EXPECT_EQ(cache.bytes(), one * 2);
    cache.insert(address(3), solidImage(300, 300));
    EXPECT_FALSE(cache.object(address(3)));
    EXPECT_EQ(cache.count(), 2);
}

TEST(ImageMemoryCache, KeepsEachSizeOfAnAddressApart)
{
    ImageMemoryCache cache(10, 1 << 30);
    cache.insert(address(0), solidImage(40, 20));
    cache.insert(address(0, QSize(20, 10)), solidImage(20, 10));

    EXPECT_EQ(cache.count(), 2);
    EXPECT_EQ(cache.object(address(0))->size(), QSize(40, 20));
    EXPECT_EQ(cache.object(address(0, QSize(20, 10)))->size(), QSize(20, 10));
    EXPECT_FALSE(cache.object(address(0, QSize(40, 20)))) << "a size never asked for is a miss";
}

} // namespace
