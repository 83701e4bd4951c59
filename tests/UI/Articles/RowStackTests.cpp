/*
 * Checks how a stack of rows turns measured and guessed heights into positions, and positions back
 * into rows, using sums small enough to do by hand.
 */
#include "UI/Articles/RowStack.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int> tops(const RowStack& rows)
{
    // The last entry is the total, so n rows give n + 1 numbers.
    std::vector<int> found;
    for (int row = 0; row <= rows.count(); ++row)
        found.push_back(row < rows.count() ? rows.top(row) : rows.total());
    return found;
}

TEST(RowStackTest, RowsStackOnTheirMeasuredOrGuessedHeights)
{
    RowStack rows(100);
    rows.reset(3);
    EXPECT_EQ(tops(rows), (std::vector<int> { 0, 100, 200, 300 }));
    EXPECT_EQ(rows.measure(1, 40), -60);
    EXPECT_EQ(tops(rows), (std::vector<int> { 0, 100, 140, 240 }));
    EXPECT_EQ(rows.measure(0, 60), -40);
    // New rows are guessed at the mean of the measured ones, wherever they go.
    rows.insert(3, 1);
    rows.insert(0, 1);
    // The mean is (60 + 40) / 2 = 50 for both new rows, while the older guess of 100 stays.
    EXPECT_EQ(tops(rows), (std::vector<int> { 0, 50, 110, 150, 250, 300 }));
    EXPECT_FALSE(rows.isMeasured(0));
    EXPECT_TRUE(rows.isMeasured(1));
    rows.remove(1, 2);
    EXPECT_EQ(tops(rows), (std::vector<int> { 0, 50, 150, 200 }));
    // Forgotten measures stand until measured again, and new rows keep being guessed alike.
    rows.measure(1, 20);
    rows.forgetMeasures();
    EXPECT_FALSE(rows.isMeasured(1));
    EXPECT_EQ(rows.height(1), 20);
    rows.reset(2);
    // Only 20 counts in the mean: the 60 and 40 left it with their rows.
    EXPECT_EQ(tops(rows), (std::vector<int> { 0, 20, 40 }));
}

TEST(RowStackTest, FindsTheRowUnderAPoint)
{
    RowStack rows(10);
    rows.reset(3);
    rows.measure(1, 5);
    struct Case {
        int y;
        int row;
    };
    // Heights are 10, 5 and 10. A row includes its top but not its bottom, so 10 is in row 1, 15
    // in row 2, and 25 is past the end.
    for (const Case& c : { Case { -1, -1 }, Case { 0, 0 }, Case { 9, 0 }, Case { 10, 1 }, Case { 14, 1 }, Case { 15, 2 },
             Case { 24, 2 }, Case { 25, -1 } }) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(rows.rowAt(c.y), c.row);
    }
    rows.reset(0);
    EXPECT_EQ(rows.rowAt(0), -1);
}

} // namespace
