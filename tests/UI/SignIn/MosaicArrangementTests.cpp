/*
 * Pins the geometry and motion of the sign-in mosaic to exact numbers, from the side that covers a
 * view down to the height of one card. Entries pass through shuffling, the choice of posts for a
 * column and the column layout, which is handed MosaicTile::height as its measure; a column then
 * turns a time into a scroll offset. The last test keeps one MosaicCards object over several
 * calls, because it checks which bitmaps are reused.
 */
#include "UI/SignIn/MosaicArrangement.h"
#include "UI/SignIn/MosaicCards.h"
#include "UI/SignIn/MosaicTile.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <set>

namespace {

using MosaicArrangement::Entry;

// Default entries hold no tile, which is what makes them placeholders.
std::vector<Entry> placeholders(size_t count)
{
    return std::vector<Entry>(count);
}

std::vector<Entry> tilesNamed(int count)
{
    std::vector<Entry> tiles;
    for (int i = 0; i < count; ++i)
        tiles.push_back(ShowcaseTile { QString::number(i), {}, {}, {} });
    return tiles;
}

TEST(MosaicArrangement, CoversA1280By800View)
{
    const double needed = MosaicArrangement::coveringSide(QSizeF(1280, 800));
    EXPECT_EQ(needed, 1682);
    const double side = std::ceil(needed * MosaicArrangement::headroom);
    EXPECT_EQ(side, 2019);
    const auto columns = MosaicArrangement::columns(placeholders(18), side, &MosaicTile::height);
    ASSERT_EQ(columns.size(), 9u);
    // Nine columns 232 wide with gaps of 10 span 2168; centred on a side of 2019 they would begin
    // at -74.5, and the expected place is the whole number -75.
    EXPECT_EQ(columns.front().x, -75);
    EXPECT_EQ(columns[1].x, -75 + 242);
    // Twelve placeholders whose heights cycle with their place: one pass of 2,190 points.
    EXPECT_EQ(columns.front().posts.size(), 12u);
    // The placeholder heights 215, 132, 235 and 108 add up to 690. Three rounds make 2070, and a
    // gap of 10 for each of the twelve posts brings it to 2190, so the seam between two passes has
    // its gap too.
    EXPECT_EQ(columns.front().loopHeight, 2190);
    EXPECT_TRUE(columns[0].upward);
    EXPECT_FALSE(columns[1].upward);
    // Even an empty view gets a plane.
    EXPECT_EQ(MosaicArrangement::coveringSide(QSizeF(0, 0)), 232);
}

TEST(MosaicArrangement, ShufflesWithSplitMix64)
{
    std::vector<int> list { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    // Seed 0 fixes the whole permutation, so a change to the generator or to the order of the
    // swaps shows up here.
    EXPECT_EQ(MosaicArrangement::shuffled(list, 0), (std::vector<int> { 8, 7, 6, 5, 3, 9, 2, 4, 1, 0 }));
    EXPECT_EQ(MosaicArrangement::shuffled(std::vector<int> { 4 }, 0), std::vector<int> { 4 });
}

TEST(MosaicArrangement, SpeedsAndPhasesOfNineColumns)
{
    const std::vector<double> speeds = MosaicArrangement::columnSpeeds(9, 5, 10.5);
    const std::vector<double> expectedSpeeds { 9.8582, 8.1161, 9.2515, 5.6240, 7.3730, 8.6188, 10.0690, 7.1441, 8.4018 };
    const std::vector<double> expectedPhases { 0.2634, 0.1326, 0.2895, 0.1020, 0.4827, 0.3153, 0.4740, 0.5905, 0.9302 };
    ASSERT_EQ(speeds.size(), 9u);
    for (size_t c = 0; c < 9; ++c) {
        EXPECT_NEAR(speeds[c], expectedSpeeds[c], 1e-4) << c;
        EXPECT_NEAR(MosaicArrangement::phase(c), expectedPhases[c], 1e-4) << c;
    }
    EXPECT_TRUE(MosaicArrangement::columnSpeeds(0, 5, 10.5).empty());
}

TEST(MosaicArrangement, FewTilesShowInEveryColumnInItsOwnOrder)
{
    const auto order = MosaicArrangement::shuffled(tilesNamed(5), 0);
    std::set<QStringList> orders;
    for (size_t c = 0; c < 4; ++c) {
        std::vector<Entry> posts = MosaicArrangement::columnPosts(order, c, 12);
        EXPECT_EQ(posts.size(), 5u);
        QStringList titles;
        for (const Entry& entry : posts)
            titles.append(entry->title);
        orders.insert(titles);
        // Sorting takes away the column's own order, leaving a check that the five tiles are there
        // once each. Single-digit titles sort alike as text and as numbers.
        std::sort(posts.begin(), posts.end(), [](const Entry& a, const Entry& b) { return a->title < b->title; });
        EXPECT_EQ(posts, tilesNamed(5));
    }
    EXPECT_GT(orders.size(), 1u);
    // With many tiles, neighbouring columns take neighbouring runs.
    const auto many = tilesNamed(40);
    // Column 1 is expected to start where a first run of 12 ends, at title 12.
    const auto second = MosaicArrangement::columnPosts(many, 1, 12);
    for (const Entry& entry : second)
        EXPECT_GE(entry->title.toInt(), 12);
}

TEST(MosaicArrangement, RestsAtItsPhaseAndLoopsSeamlessly)
{
    MosaicArrangement::Column column;
    column.loopHeight = 1000;
    column.speed = 10;
    column.phase = 0.25;
    // Without a time the column rests at phase times loop height, 0.25 × 1000 = 250.
    EXPECT_EQ(column.offset(std::nullopt), 250);
    EXPECT_DOUBLE_EQ(column.offset(0), 250);
    EXPECT_DOUBLE_EQ(column.offset(10), 350);
    // A time of 100 at speed 10 moves 1000, exactly one loop, so the offset is back at 250 apart
    // from rounding.
    EXPECT_NEAR(column.offset(100), column.offset(0), 1e-9);
    column.upward = false;
    // The other direction mirrors the offset within the loop: 1000 - 350 = 650.
    EXPECT_DOUBLE_EQ(column.offset(10), 650);
}

TEST(MosaicTile, PlaceholderHeightsCycleWithThePlace)
{
    std::vector<double> heights;
    for (int index = 0; index < 5; ++index)
        heights.push_back(MosaicTile::height(std::nullopt, 232, index));
    EXPECT_EQ(heights, (std::vector<double> { 215, 132, 235, 108, 215 }));
}

TEST(MosaicTile, TitlesGiveTheCardItsHeight)
{
    const QString longTitle = QStringLiteral("A title long enough to wrap over many lines of the card and then some more words to go past every limit, and yet more words again so that no face fits it in five lines");
    const ShowcaseTile withImage { longTitle, QStringLiteral("Feed"), QUrl(QStringLiteral("https://a/p.png")), {} };
    const ShowcaseTile withoutImage { longTitle, QStringLiteral("Feed"), {}, {} };
    EXPECT_EQ(MosaicTile::textTop(withImage, 232), 139);
    EXPECT_EQ(MosaicTile::textTop(withoutImage, 232), 0);
    EXPECT_EQ(MosaicTile::height(withImage, 232, 0), 139 + 38 + 54 + 16);
    // The 110 for the long title is five times the 22 that the one-word title gets below.
    EXPECT_EQ(MosaicTile::height(withoutImage, 232, 0), 38 + 110 + 16);
    const ShowcaseTile shortTitle { QStringLiteral("Short"), {}, {}, {} };
    // Place 3 would give a placeholder 108, but a tile with a title is measured by its text and
    // comes to 76.
    EXPECT_EQ(MosaicTile::height(shortTitle, 232, 3), 38 + 22 + 16);
}

// A title can hold the text that once separated the fields of the bitmap's key: the fields
// themselves tell the bitmaps apart.
TEST(MosaicCards, TitleBitmapsAreKeptApartByTheirFields)
{
    MosaicCards cards;
    // Joined with the separator, both tiles would read "Headline | Site | Feed", yet they are
    // different cards.
    const ShowcaseTile first { QStringLiteral("Headline | Site"), QStringLiteral("Feed"), {}, {} };
    const ShowcaseTile second { QStringLiteral("Headline"), QStringLiteral("Site | Feed"), {}, {} };
    const QImage a = cards.text(first, QSize(232, 120), false, 1);
    const QImage b = cards.text(second, QSize(232, 120), false, 1);
    EXPECT_EQ(cards.textCount(), 2);
    EXPECT_NE(a, b);
    // The same fields again reuse the bitmap; another appearance renders a new one.
    EXPECT_EQ(cards.text(first, QSize(232, 120), false, 1).cacheKey(), a.cacheKey());
    const QImage dark = cards.text(first, QSize(232, 120), true, 1);
    EXPECT_NE(dark.cacheKey(), a.cacheKey());
    // The dark bitmap is stored beside the light one and does not replace it.
    EXPECT_EQ(cards.text(first, QSize(232, 120), false, 1).cacheKey(), a.cacheKey());
    EXPECT_TRUE(cards.text(first, QSize(0, 120), false, 1).isNull());
}

} // namespace
