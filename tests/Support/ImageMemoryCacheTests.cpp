/*
 * Checks which pictures a memory cache with two limits, a count and a number of bytes, gives up
 * first. Each test builds its own cache, fills it and then looks up keys to see which entries are
 * held. A successful lookup counts as a use, so the order of the checks inside a test can decide
 * what later inserts drop.
 */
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
    // One gibibyte is far more than four 4 by 4 pictures need, so only the count of 3 can force a
    // drop here.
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
    // This has nine times the pixels of a 100 by 100 picture, against a limit of two such
    // pictures. Refusing it must not cost the two entries already held.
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
    // The key holds the size asked for, not the picture's own: the picture stored without a size
    // is 40 by 20, yet asking for 40 by 20 misses.
    EXPECT_FALSE(cache.object(address(0, QSize(40, 20)))) << "a size never asked for is a miss";
}

TEST(ImageMemoryCache, LeadImagesGoOnlyAfterEveryOther)
{
    const qint64 one = solidImage(100, 100).sizeInBytes();
    ImageMemoryCache cache(100, one * 3);
    cache.insert(address(0, QSize(100, 100)), solidImage(100, 100));
    cache.insert(address(1), solidImage(100, 100));
    // Lead images are matched by URL alone, whatever size the key has, and entry 0 counts although
    // it was inserted before this call.
    cache.setLeadURLs({ address(0).url });
    cache.insert(address(2), solidImage(100, 100));
    cache.insert(address(3), solidImage(100, 100));
    cache.insert(address(4), solidImage(100, 100));

    // This lookup also makes entry 0 the most recently used, which is why entry 3 and not entry 0
    // is dropped at the end.
    EXPECT_TRUE(cache.object(address(0, QSize(100, 100)))) << "the oldest, but a lead image";
    EXPECT_FALSE(cache.object(address(1)));
    EXPECT_FALSE(cache.object(address(2)));
    EXPECT_EQ(cache.bytes(), one * 3);

    // With only lead images left, the oldest of them goes.
    cache.setLeadURLs({ address(0).url, address(3).url, address(4).url });
    cache.insert(address(5), solidImage(100, 100));
    cache.insert(address(6), solidImage(100, 100));
    EXPECT_FALSE(cache.object(address(5)));
    EXPECT_FALSE(cache.object(address(6)));
    EXPECT_EQ(cache.count(), 3);
    cache.setLeadURLs({ address(0).url, address(3).url, address(4).url, address(7).url });
    cache.insert(address(7), solidImage(100, 100));
    EXPECT_TRUE(cache.object(address(7)));
    EXPECT_FALSE(cache.object(address(3))) << "the least recently used lead image";
    EXPECT_EQ(cache.bytes(), one * 3);
}

} // namespace
