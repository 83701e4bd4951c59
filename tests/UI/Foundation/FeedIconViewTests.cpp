/*
 * Checks the shape and the colours of a feed icon: its backing, border and corner radius follow
 * from the crop and the kind of picture, and the rest is read from painted pixels. A favicon in a
 * circle gets a white disc and a thin border, while a symbol is drawn in the view's tint with
 * neither.
 */
#include "support/ImageFixtures.h"

#include "Support/AppIcon.h"
#include "UI/Foundation/FeedIconView.h"

#include <QPainter>
#include <gtest/gtest.h>

using testing_support::solidImage;

namespace {

TEST(FeedIconView, ChromeFollowsCropAndKindOfPicture)
{
    struct Case {
        const char* name;
        bool circular;
        int picture;  // 0 none, 1 favicon, 2 tinted symbol
        bool backing;
        double border;
        double radius;
    };
    const Case cases[] = {
        { "favicon in a circle", true, 1, true, 0.5, 8 },
        { "symbol in a circle", true, 2, false, 0, 8 },
        { "empty circle", true, 0, false, 0, 8 },
        { "square favicon", false, 1, false, 0, 0 },
    };
    for (const Case& c : cases) {
        FeedIconView view;
        // At 16 by 24 the circular radius is half of 16, so 8; the square crop has 0.
        view.resize(16, 24);  // the radius follows the shorter side
        view.setUsesCircularCrop(c.circular);
        if (c.picture == 1)
            view.setImage(solidImage(32, 32, Qt::red));
        else if (c.picture == 2)
            view.setTemplateImage(AppIcons::image(AppIcon::rss, std::nullopt, 16));
        EXPECT_EQ(view.hasBacking(), c.backing) << c.name;
        EXPECT_EQ(view.borderWidth(), c.border) << c.name;
        EXPECT_EQ(view.cornerRadius(), c.radius) << c.name;
    }
}

TEST(FeedIconView, RadiusFollowsTheSize)
{
    FeedIconView view;
    view.resize(32, 32);
    EXPECT_EQ(view.cornerRadius(), 16);
    view.resize(20, 40);
    EXPECT_EQ(view.cornerRadius(), 10);
    view.setUsesCircularCrop(false);
    EXPECT_EQ(view.cornerRadius(), 0);
}

TEST(FeedIconView, DrawsAFaviconOnAWhiteDiscCroppedToACircle)
{
    FeedIconView view;
    view.resize(40, 40);
    // A fully transparent picture lets the disc behind it show, so the white centre can only come
    // from the backing.
    QImage transparent = solidImage(40, 40, Qt::transparent, true);
    view.setImage(transparent);
    const QImage drawn = view.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(20, 20), QColor(Qt::white));
    // The circle has radius 20 around the centre; this corner pixel is about 26 away from it.
    EXPECT_NE(drawn.pixelColor(1, 1), QColor(Qt::white));  // outside the circle
}

// Rows paint their icons with the painter they drew their selection plate with: a brush left
// on it must not fill the ring over the favicon.
TEST(FeedIconView, ARowsBrushDoesNotCoverTheFavicon)
{
    QImage row(40, 40, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::white);
    QPainter painter(&row);
    // A gray brush stays set on the painter. If the ring were filled with it, the centre would
    // turn gray instead of staying red.
    painter.setBrush(QColor(230, 230, 230));
    const QImage favicon = solidImage(32, 32, Qt::red);
    FeedIconView::paint(painter, QRectF(0, 0, 40, 40), favicon.size(), true, true,
        [&](const QRectF& target) { painter.drawImage(target, favicon); });
    // Painting is finished before the pixels of the image are read.
    painter.end();
    EXPECT_EQ(row.pixelColor(20, 20), QColor(Qt::red));
}

TEST(FeedIconView, TintsSymbolsInItsColour)
{
    QWidget background;
    auto* view = new FeedIconView(&background);
    view->resize(32, 32);
    view->setUsesCircularCrop(false);
    view->setTemplateImage(AppIcons::image(AppIcon::close, std::nullopt, 32));
    view->setTintColor(DynamicColor::fixed(QColor(220, 0, 0)));
    background.resize(32, 32);
    background.setStyleSheet(QStringLiteral("background: white"));
    const QImage drawn = background.grab().toImage();
    int red = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QColor c = drawn.pixelColor(x, y);
            // The tint has no green or blue and the background is white, so blended edge pixels
            // keep the two equal: half coverage gives about (237, 127, 127). Another colour
            // showing through would break this.
            EXPECT_EQ(c.green(), c.blue());
            red += c == QColor(220, 0, 0);
        }
    }
    // An empty white picture would pass the check above too, so enough fully tinted pixels must be
    // there to prove that the symbol was drawn.
    EXPECT_GT(red, 20);
}

} // namespace
