/*
 * Checks the placeholder blocks that are drawn while content loads. Most cases call the static
 * blocks() with a style and a size and compare the rectangles it returns, so they need no widget
 * on show. The others grab a view and read single pixels, to see whether it fills its own
 * background and whether it takes up a new appearance, and the last one reads its accessible
 * names.
 */
#include "Platform/Appearance.h"
#include "Support/Theme.h"
#include "UI/Foundation/LoadingSkeletonView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

using Style = LoadingSkeletonView::Style;

// The height of 800 leaves ample room, so it is the missing width alone that empties the list.
TEST(LoadingSkeleton, ZeroWidthHasNoBlocks)
{
    for (const Style style : { Style::search, Style::channel, Style::article, Style::frontPage })
        EXPECT_TRUE(LoadingSkeletonView::blocks(style, QSizeF(0, 800)).isEmpty());
}

TEST(LoadingSkeleton, SearchRowIsTheSameAtAnyHeight)
{
    const QList<QRectF> short_ = LoadingSkeletonView::blocks(Style::search, QSizeF(500, 10));
    EXPECT_EQ(short_, LoadingSkeletonView::blocks(Style::search, QSizeF(500, 900)));
    // Fatal, because the lines below index up to block 6.
    ASSERT_EQ(short_.size(), 7);
    EXPECT_EQ(short_[3], QRectF(12, 74, 368, 12));
    // 404 + 84 = 488, which leaves 12 on the right of 500, the same as the margin at the left. The
    // line above ends at 380, 24 short of this block.
    EXPECT_EQ(short_[6], QRectF(404, 38, 84, 84));
}

TEST(LoadingSkeleton, RowsFillTheHeight)
{
    struct Case {
        Style style;
        QSizeF size;
        int blocks;
    };
    // A row counts as soon as its top lies above the bottom edge, even if it is cut off. The
    // second article paragraph starts at 236 + 144 = 380, so a height of 381 gives 5 + 4 + 4 = 13
    // blocks, and 236 exactly gives only the header's 5.
    const Case cases[] = {
        // Five header blocks, then four per paragraph starting at 236, every 144.
        { Style::article, { 800, 236 }, 5 },
        { Style::article, { 800, 237 }, 9 },
        { Style::article, { 800, 381 }, 13 },
        // At 600 the list stacks: image (536 / 1.91 high) above the story, 50 apart.
        { Style::channel, { 600, 24 }, 0 },
        { Style::channel, { 600, 25 }, 8 },
        { Style::channel, { 600, 24 + 536 / 1.91 + 16 + 176 + 50 + 1 }, 16 },
        // Narrow front page: one column, lead story then the grid.
        { Style::frontPage, { 500, 200 }, 8 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadingSkeletonView::blocks(c.style, c.size).size(), c.blocks) << int(c.style) << " " << c.size.height();
}

TEST(LoadingSkeleton, ListRowsSitBesideOrAboveTheImage)
{
    const QList<QRectF> stacked = LoadingSkeletonView::blocks(Style::channel, QSizeF(600, 100));
    // Margins of 32 on both sides leave 600 - 64 = 536 for the image.
    EXPECT_EQ(stacked[0], QRectF(32, 24, 536, 536 / 1.91));
    // Plain doubles are compared exactly here, so the expected value is spelled out as a sum and
    // not rounded to 320.6.
    EXPECT_EQ(stacked[1].top(), 24 + 536 / 1.91 + 16);

    // Wide: the image on the right, the story on the left at the top of the row.
    const QList<QRectF> wide = LoadingSkeletonView::blocks(Style::channel, QSizeF(1300, 100));
    EXPECT_EQ(wide[0].right(), 1300 - 74);
    EXPECT_EQ(wide[1].topLeft(), QPointF(74, 24));
    EXPECT_EQ(wide[5].width(), 640);  // first excerpt line: the readable width
}

TEST(LoadingSkeleton, WideFrontPageHasASideColumn)
{
    const QList<QRectF> blocks = LoadingSkeletonView::blocks(Style::frontPage, QSizeF(1200, 640));
    // Lead image and story, three side stories; the grid starts at 652.
    EXPECT_EQ(blocks.size(), 1 + 7 + 21);
    // c is 1120 and j is (1120 - 32) * 0.6 = 652.8, so the side column starts at 40 + 652.8 + 32 =
    // 724.8. Block 0 is the lead image and 1 to 7 its story, which makes block 8 the first of the
    // side column. The height of 640 ends above the grid.
    const double c = 1200 - 2 * 40;
    const double j = (c - 32) * 0.6;
    EXPECT_EQ(blocks[0], QRectF(40, 24, j, j / 1.91));
    EXPECT_EQ(blocks[8].topLeft(), QPointF(40 + j + 32, 28));
}

TEST(LoadingSkeleton, SearchLeavesTheBackgroundToTheRow)
{
    for (const Style style : { Style::search, Style::article }) {
        QWidget row;
        row.resize(400, 200);
        row.setAutoFillBackground(true);
        QPalette palette = row.palette();
        // A green that no style would draw, so a corner of this colour can only be the row showing
        // through.
        palette.setColor(QPalette::Window, QColor(10, 200, 10));
        row.setPalette(palette);
        auto* skeleton = new LoadingSkeletonView(style, &row);
        skeleton->resize(400, 200);
        const QImage drawn = row.grab().toImage();
        // Pixel (2, 2) lies in the margin, clear of the blocks, so it shows the background alone.
        const QColor corner = drawn.pixelColor(2, 2);
        if (style == Style::search)
            EXPECT_EQ(corner, QColor(10, 200, 10));
        else
            EXPECT_EQ(corner, Theme::appBackground().resolve(skeleton->palette()));
    }
}

TEST(LoadingSkeleton, RepaintsInTheNewAppearance)
{
    // The mode changes the palette of the whole application, so it is kept here and put back at
    // the end. The checks in between are non-fatal, which means the last line is reached even when
    // one fails.
    const QPalette original = QGuiApplication::palette();
    Appearance appearance(nullptr);
    appearance.setMode(Appearance::Mode::light);
    QCoreApplication::sendPostedEvents();
    LoadingSkeletonView view(Style::article);
    view.resize(400, 300);
    EXPECT_EQ(view.grab().toImage().pixelColor(2, 2), QColor(Qt::white));
    // (200, 90) falls inside a block and (2, 2) beside them, so the two pixels check the block
    // colour and the ground separately.
    EXPECT_EQ(view.grab().toImage().pixelColor(200, 90), Theme::gray(3).resolve(false));
    appearance.setMode(Appearance::Mode::dark);
    QCoreApplication::sendPostedEvents();  // widgets learn of the new palette through events
    EXPECT_EQ(view.grab().toImage().pixelColor(2, 2), QColor(Qt::black));
    EXPECT_EQ(view.grab().toImage().pixelColor(200, 90), Theme::gray(3).resolve(true));
    QGuiApplication::setPalette(original);
}

TEST(LoadingSkeleton, NamesWhatIsLoading)
{
    EXPECT_EQ(LoadingSkeletonView(Style::search).accessibleName(), QStringLiteral("Loading results…"));
    EXPECT_EQ(LoadingSkeletonView(Style::article).accessibleName(), QStringLiteral("Loading article…"));
    EXPECT_EQ(LoadingSkeletonView(Style::channel).accessibleName(), QStringLiteral("Loading articles…"));
    EXPECT_EQ(LoadingSkeletonView(Style::frontPage).accessibleName(), QStringLiteral("Loading articles…"));
}

} // namespace
