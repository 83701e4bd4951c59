/*
 * Checks the numbers the front page layout derives from nothing but a width: side margins, content
 * width, column count and width, where the top stories go and how many channels share a row. One
 * test runs a table of widths, the other looks at single thresholds from both sides. Each width
 * goes into the constructor of FrontPageGeometry and the results are read from its fields.
 */
#include "UI/FrontPage/FrontPageGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(FrontPageGeometry, ColumnsFollowTheWidth)
{
    // The content is the width less both margins, and two columns halve what a gap of 32 leaves:
    // 599 - 40 = 559, (559 - 32) / 2 = 263.5. At 1400 the margin grows to 140, which holds the
    // content at 1120.
    struct Case {
        double width;
        double margin;
        double content;
        int columns;
        double columnWidth;
        bool sideBySide;
        int channelColumns;
        bool horizontalImage;
    };
    // Below 600 the margins take 40, from 600 on 72.
    const std::vector<Case> cases {
        { 599, 20, 559, 2, 263.5, false, 1, false },
        { 600, 36, 528, 2, 248, false, 1, false },
        { 1400, 140, 1120, 2, 544, true, 3, true },
        { 531, 20, 491, 1, 491, false, 1, false },
        { 583, 20, 543, 2, 255.5, false, 1, false },
        { 647, 36, 575, 2, 271.5, false, 1, false },
        { 648, 36, 576, 2, 272, false, 3, false },
        { 839, 36, 767, 2, 367.5, false, 3, false },
        { 840, 36, 768, 2, 368, true, 3, false },
        { 967, 36, 895, 2, 431.5, true, 3, false },
        { 968, 36, 896, 2, 432, true, 3, true },
        { 1192, 36, 1120, 2, 544, true, 3, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const FrontPageGeometry geometry(c.width);
        EXPECT_DOUBLE_EQ(geometry.margin, c.margin);
        EXPECT_DOUBLE_EQ(geometry.contentWidth, c.content);
        EXPECT_EQ(geometry.columns, c.columns);
        EXPECT_DOUBLE_EQ(geometry.columnWidth, c.columnWidth);
        EXPECT_EQ(geometry.leadSideBySide, c.sideBySide);
        EXPECT_EQ(geometry.channelColumns, c.channelColumns);
        EXPECT_EQ(geometry.horizontalImage, c.horizontalImage);
    }
}

TEST(FrontPageGeometry, TheEdgesOfEachRule)
{
    // Content 767 stacks the top stories under a full-width hero; 768 puts them beside it.
    const FrontPageGeometry stacked(767 + 72);
    EXPECT_FALSE(stacked.leadSideBySide);
    EXPECT_DOUBLE_EQ(stacked.heroWidth, 767);
    EXPECT_DOUBLE_EQ(stacked.topStoryX, 36);
    EXPECT_DOUBLE_EQ(stacked.topStoryWidth, 767);
    const FrontPageGeometry beside(768 + 72);
    // The content less the gap is 768 - 32 = 736; the hero takes 60 % of it, the stories 294.4.
    // They begin 441.6 + 32 = 473.6 past the margin.
    EXPECT_DOUBLE_EQ(beside.heroWidth, 441.6);
    EXPECT_DOUBLE_EQ(beside.topStoryX, 36 + 473.6);
    EXPECT_DOUBLE_EQ(beside.topStoryWidth, 294.4);

    // Content 511 is one column of its full width; 512 two columns of 240.
    EXPECT_EQ(FrontPageGeometry(511 + 40).columns, 1);
    EXPECT_DOUBLE_EQ(FrontPageGeometry(511 + 40).columnWidth, 511);
    EXPECT_EQ(FrontPageGeometry(512 + 40).columns, 2);
    EXPECT_DOUBLE_EQ(FrontPageGeometry(512 + 40).columnWidth, 240);

    // Content 575 shows one channel per row; 576 three of 184.
    EXPECT_EQ(FrontPageGeometry(575 + 72).channelColumns, 1);
    // Two gaps of 12 lie between the three: (576 - 24) / 3 = 184.
    EXPECT_DOUBLE_EQ(FrontPageGeometry(576 + 72).channelWidth, 184);
}

} // namespace
