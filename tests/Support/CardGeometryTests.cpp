#include "Support/ArticleCardLayout.h"
#include "Support/BalancedHeadlineLayout.h"

#include <QFont>
#include <QString>
#include <gtest/gtest.h>

namespace {

struct CardCase {
    double width;
    bool hasImage;
    double scale;
    double margin;
    double contentWidth;
    bool stacked;
    double imageWidth;
    double imageHeight;
    double textWidth;
    double readableWidth;
};

class CardGeometry : public ::testing::TestWithParam<CardCase> { };

TEST_P(CardGeometry, MarginsAndColumns)
{
    const CardCase& c = GetParam();
    const ArticleCardLayout layout(c.width, c.hasImage, c.scale);
    EXPECT_DOUBLE_EQ(layout.margin, c.margin);
    EXPECT_DOUBLE_EQ(layout.contentWidth, c.contentWidth);
    EXPECT_EQ(layout.isStacked, c.stacked);
    EXPECT_NEAR(layout.imageWidth, c.imageWidth, 1e-9);
    EXPECT_NEAR(layout.imageHeight, c.imageHeight, 1e-9);
    EXPECT_NEAR(layout.textWidth, c.textWidth, 1e-9);
    EXPECT_NEAR(layout.readableWidth, c.readableWidth, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Widths, CardGeometry,
    ::testing::Values(
        // Narrow: margin 20, image above the text.
        CardCase { 599, true, 1, 20, 559, true, 559, 559 / 1.91, 559, 559 },
        // From 600 the margin is 32; 536 of content still stacks.
        CardCase { 600, true, 1, 32, 536, true, 536, 536 / 1.91, 536, 536 },
        // Between 576 and 768 of content the image is square.
        CardCase { 700, true, 1, 32, 636, false, 604 * 3.0 / 7, 604 * 3.0 / 7, 636 - 604 * 3.0 / 7 - 32, 636 - 604 * 3.0 / 7 - 32 },
        // Wide: the image keeps the card ratio; text capped for reading.
        CardCase { 1300, true, 1, 74, 1152, false, (1152 - 32) * 3.0 / 7, (1152 - 32) * 3.0 / 7 / 1.91, 1152 - 480 - 32, 640 },
        // Without an image the image width is still computed, the text takes everything.
        CardCase { 1000, false, 1, 32, 936, false, (936 - 32) * 3.0 / 7, 0, 936, 650 },
        CardCase { 500, false, 1, 20, 460, true, 460, 0, 460, 460 },
        // Bookmark cards: stacking below 504, readable text at most 568.75.
        CardCase { 567, true, 0.875, 20, 527, false, 224, 224, 527 - 224 - 28, 275 },
        CardCase { 543, true, 0.875, 20, 503, true, 503, 503 / 1.91, 503, 503 },
        CardCase { 1400, false, 0.875, 124, 1152, false, (1152 - 28) * 3.0 / 7, 0, 1152, 568.75 },
        // A degenerate width still has one point of content.
        CardCase { 10, true, 1, 20, 1, true, 1, 1 / 1.91, 1, 1 }));

QFont headlineFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    return font;
}

TEST(BalancedHeadline, NarrowsAWrappedHeadlineKeepingItsHeight)
{
    const QString text = QStringLiteral("The quiet return of the neighbourhood bookshop, told in ten streets");
    const QFont font = headlineFont();
    const double oneLine = BalancedHeadlineLayout::wrappedHeight(text, font, 10000);
    // Just too narrow for one line: the second line holds only the last word.
    double width = 2000;
    while (BalancedHeadlineLayout::wrappedHeight(text, font, width) == oneLine)
        width -= 5;
    ASSERT_EQ(BalancedHeadlineLayout::wrappedHeight(text, font, width), 2 * oneLine);
    const QSizeF balanced = BalancedHeadlineLayout::size(text, font, width);

    EXPECT_EQ(balanced.height(), 2 * oneLine);
    EXPECT_LT(balanced.width(), width * 0.6);
    EXPECT_EQ(BalancedHeadlineLayout::wrappedHeight(text, font, balanced.width()), balanced.height());
}

TEST(BalancedHeadline, KeepsTheFullWidthWhenThereIsNothingToBalance)
{
    const QFont font = headlineFont();
    const QString longText = QString(QStringLiteral("word ")).repeated(200);
    const QString wrapping = QStringLiteral("A headline long enough to wrap onto a second line here");
    struct Case {
        const char* name;
        QString text;
        double width;
        int lineLimit;
    };
    const Case cases[] = {
        { "one line", QStringLiteral("Short"), 300, 0 },
        { "more than six lines", longText, 300, 0 },
        { "line limit", wrapping, 300, 2 },
    };
    for (const Case& c : cases) {
        const QSizeF size = BalancedHeadlineLayout::size(c.text, font, c.width, c.lineLimit);
        EXPECT_EQ(size.width(), c.width) << c.name;
        EXPECT_EQ(size.height(), BalancedHeadlineLayout::wrappedHeight(c.text, font, c.width)) << c.name;
    }
    EXPECT_EQ(BalancedHeadlineLayout::size(QStringLiteral("Short"), font, -5).width(), 1);
}

} // namespace
