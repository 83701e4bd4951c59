#include "support/ImageFixtures.h"

#include "Support/ImageMemoryCache.h"

#include <gtest/gtest.h>

using testing_support::solidImage;

namespace {

QUrl address(int i)
{
    return QUrl(QStringLiteral("https://a.example/%1").arg(i));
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

} // namespace
