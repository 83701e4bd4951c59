/*
 * Checks how one reusable sidebar cell turns a configuration into texts, part rectangles, colours
 * and pixels. The same cell is configured again and again, as a list does with its rows, so
 * nothing from an earlier configuration may survive a later one. layout and colors are computed
 * from the current configuration and then handed to paint, and layoutKey has to tell apart
 * configurations that are placed differently. The favicon test adds a local HTTP server, because
 * an image can arrive after the cell has moved on to another row. The last test covers the title
 * label's rule for minimum weights.
 */
#include "support/Await.h"
#include "support/ImageFixtures.h"
#include "support/StaticHttpServer.h"

#include "Support/ArticleImageCache.h"
#include "Support/FaviconCache.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "UI/Sidebar/SidebarCellView.h"
#include "UI/Sidebar/SidebarTitleLabel.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPalette>
#include <QSignalSpy>
#include <functional>
#include <set>
#include <gtest/gtest.h>

namespace {

// The expected positions follow from this size: a count that ends 6 before the right edge has its
// last pixel at 240 - 6 - 1 = 233.
constexpr QSize cellSize(240, 28);

class SidebarCellViewTest : public ::testing::Test {
protected:
    // Takes the count and the dot before the two badge flags, whereas configure wants them last.
    // Mind the swap when adding an argument, because the bools convert silently.
    void configureRow(const QString& title, std::optional<qint64> count = std::nullopt, bool dot = false,
        bool isPrivate = false, bool isNewsletter = false)
    {
        cell.configure(title, AppIcon::hash, std::nullopt, false, isPrivate, isNewsletter, count, dot);
    }

    // Computed afresh on each call, so a test that compares two configurations has to keep the
    // earlier result in a variable.
    SidebarCellView::Layout layout() const { return cell.layout(cellSize); }

    // The cell drawn on a transparent picture of its size.
    QImage drawn(const QPalette& palette, SidebarCellView::BackgroundStyle style) const
    {
        QImage picture(cellSize, QImage::Format_ARGB32_Premultiplied);
        // Starting from full transparency means that a pixel with any alpha was drawn by the cell.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        cell.paint(painter, QPoint(), layout(), cell.colors(palette, style));
        painter.end();
        return picture;
    }

    SidebarCellView cell;
};

TEST_F(SidebarCellViewTest, EveryConfigurationResetsWhatTheLastOneSet)
{
    configureRow(QStringLiteral("rust"), 3, true, true);
    cell.setToolTip(QStringLiteral("rust — 3 new"));
    cell.setAccessibleName(QStringLiteral("rust, 3 new"));
    // Makes sure the weight really was raised, since the check after the next configuration would
    // otherwise prove nothing.
    ASSERT_GE(cell.title().font().weight(), QFont::Medium);

    configureRow(QStringLiteral("Channel"));
    EXPECT_EQ(cell.title().font().weight(), Theme::ui(13).weight());
    EXPECT_FALSE(cell.showsIndicator());
    EXPECT_FALSE(cell.showsPrivateBadge());
    EXPECT_EQ(cell.count(), std::nullopt);
    // The tooltip and accessible name were set from outside and not through configure, yet
    // configuring must clear them too.
    EXPECT_EQ(cell.toolTip(), QString());
    EXPECT_EQ(cell.accessibleName(), QString());
    // A part that is not shown has an empty rectangle, and this is how the other tests recognise
    // it as well.
    for (const QRect& hidden : { layout().indicator, layout().badge, layout().count })
        EXPECT_TRUE(hidden.isEmpty());

    cell.configureGroup(QStringLiteral("Channels"));
    EXPECT_TRUE(cell.isGroup());
    EXPECT_FALSE(cell.showsIcon());
    EXPECT_TRUE(layout().icon.isEmpty());
    EXPECT_EQ(layout().title.x(), SidebarCellView::groupTitleLeading);
    EXPECT_EQ(cell.title().font().weight(), QFont::Bold);

    // Goes back from a header to a row, so that the icon, the row's indent and the group flag are
    // checked in both directions.
    configureRow(QStringLiteral("Channel"));
    EXPECT_FALSE(cell.isGroup());
    EXPECT_TRUE(cell.showsIcon());
    EXPECT_EQ(layout().icon, QRect(0, 6, SidebarCellView::iconSize, SidebarCellView::iconSize));
    EXPECT_EQ(layout().title.x(), SidebarCellView::rowTitleLeading);
}

TEST_F(SidebarCellViewTest, ACountIsShownEvenWhenZeroAndNoCountGivesTheTitleItsRoom)
{
    // Eighty wide letters cannot fit into 240, so the title is certain to be cut.
    const QString longTitle(80, u'w');
    configureRow(longTitle, 0);
    EXPECT_EQ(cell.count(), QStringLiteral("0"));
    const SidebarCellView::Layout counted = layout();
    EXPECT_FALSE(counted.count.isEmpty());
    // QRect::right is x + width - 1, which accounts for the extra 1.
    EXPECT_EQ(counted.count.right(), cellSize.width() - 6 - 1);
    EXPECT_LE(counted.title.right(), counted.count.x() - 8);
    EXPECT_TRUE(counted.titleText.endsWith(QChar(0x2026))) << "cut at the tail";

    configureRow(longTitle);
    EXPECT_TRUE(layout().count.isEmpty());
    // Without a count its space goes to the title, so the same text gets a wider rectangle.
    EXPECT_GT(layout().title.width(), counted.title.width());
    EXPECT_LE(layout().title.right(), cellSize.width() - 6);

    configureRow(QStringLiteral("Short"), 12);
    EXPECT_EQ(layout().titleText, QStringLiteral("Short")) << "a title that fits is whole";
}

TEST_F(SidebarCellViewTest, TheBadgeSaysPrivateOrNewsletterToAssistiveTechnology)
{
    struct Case {
        bool isPrivate;
        bool isNewsletter;
        bool shown;
        QString label;
    };
    // With both flags set there is one badge and the newsletter wording wins. The plain title
    // alone is the label when neither is set.
    const Case cases[] = {
        { false, false, false, QStringLiteral("Feed") },
        { true, false, true, QStringLiteral("Feed, Private subscription") },
        { false, true, true, QStringLiteral("Feed, Newsletter") },
        { true, true, true, QStringLiteral("Feed, Newsletter") },
    };
    for (const Case& c : cases) {
        configureRow(QStringLiteral("Feed"), std::nullopt, false, c.isPrivate, c.isNewsletter);
        EXPECT_EQ(cell.showsPrivateBadge(), c.shown) << c.label.toStdString();
        EXPECT_EQ(!layout().badge.isEmpty(), c.shown) << c.label.toStdString();
        EXPECT_EQ(cell.title().accessibleName(), c.label);
        if (c.shown) {
            // The badge stands after the title and must not overlap its text.
            EXPECT_GE(layout().badge.x(), layout().title.right());
        }
    }
}

TEST_F(SidebarCellViewTest, ASelectedRowTakesTheSelectedTextColourAndGivesItBack)
{
    configureRow(QStringLiteral("rust"), 2, true, true);
    const QPalette palette = QApplication::palette();
    const QColor gray12 = Theme::gray(12).resolve(palette);
    const SidebarCellView::Colors normal = cell.colors(palette, SidebarCellView::BackgroundStyle::normal);
    EXPECT_EQ(normal.title, gray12);
    EXPECT_EQ(normal.count, Theme::gray(10).resolve(palette));
    EXPECT_EQ(normal.badge, Theme::gray(9).resolve(palette));
    EXPECT_EQ(normal.indicator, Theme::unreadIndicator().resolve(palette));

    const SidebarCellView::Colors selected = cell.colors(palette, SidebarCellView::BackgroundStyle::emphasized);
    const QColor highlighted = palette.color(QPalette::Active, QPalette::HighlightedText);
    // The title, count, badge and dot all switch to the one highlighted colour; the icon is
    // checked apart because it does not.
    for (const QColor& part : { selected.title, selected.count, selected.badge, selected.indicator })
        EXPECT_EQ(part, highlighted);
    EXPECT_EQ(selected.icon, Theme::gray(9).resolve(palette)) << "the symbol keeps its grey";

    // A header's title uses step 10 of the grey scale where a row's title uses step 12.
    cell.configureGroup(QStringLiteral("Channels"));
    EXPECT_EQ(cell.colors(palette, SidebarCellView::BackgroundStyle::normal).title, Theme::gray(10).resolve(palette));
}

TEST_F(SidebarCellViewTest, EveryDifferenceInPlacementChangesTheLayoutKey)
{
    // Rows are placed by layouts kept under this key: a difference it missed would place one
    // row's parts, and cut its title, as another's.
    configureRow(QStringLiteral("Feed"));
    const QString plain = cell.layoutKey(cellSize);
    configureRow(QStringLiteral("Feed"));
    // Equal configurations must give equal keys, or a kept layout would never be found again.
    EXPECT_EQ(cell.layoutKey(cellSize), plain);
    configureRow(QStringLiteral("Feed"), std::nullopt, false, false, true);
    const QString envelope = cell.layoutKey(cellSize);
    configureRow(QStringLiteral("Feed"), std::nullopt, false, true);
    EXPECT_EQ(cell.layoutKey(cellSize), envelope) << "the lock and the envelope take the same room";

    // The changes are functions because they all reconfigure the one cell: each sets its own state
    // and reads the key right away.
    const std::vector<std::pair<const char*, std::function<QString()>>> changes {
        { "title", [&] { configureRow(QStringLiteral("Feeds")); return cell.layoutKey(cellSize); } },
        { "count", [&] { configureRow(QStringLiteral("Feed"), 4); return cell.layoutKey(cellSize); } },
        { "other count", [&] { configureRow(QStringLiteral("Feed"), 5); return cell.layoutKey(cellSize); } },
        { "dot", [&] { configureRow(QStringLiteral("Feed"), std::nullopt, true); return cell.layoutKey(cellSize); } },
        { "badge", [&] {
             configureRow(QStringLiteral("Feed"), std::nullopt, false, true);
             return cell.layoutKey(cellSize);
         } },
        { "header", [&] { cell.configureGroup(QStringLiteral("Feed")); return cell.layoutKey(cellSize); } },
        { "width", [&] { configureRow(QStringLiteral("Feed")); return cell.layoutKey(QSize(200, 28)); } },
        { "height", [&] { configureRow(QStringLiteral("Feed")); return cell.layoutKey(QSize(240, 32)); } },
    };
    // The set starts with the plain key, and insert reports false for a key already present. Each
    // change must therefore differ from the plain row and from the changes before it, such as a
    // count of 4 from a count of 5.
    std::set<QString> keys { plain };
    for (const auto& [name, change] : changes)
        EXPECT_TRUE(keys.insert(change()).second) << name;
}

TEST_F(SidebarCellViewTest, DrawsItsPartsInTheColoursOfTheAppearance)
{
    configureRow(QStringLiteral("rust"), 2, true, true);
    QPalette dark = QApplication::palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    // A black window with white text has to be recognised as dark, giving the same grey as asking
    // for the dark variant directly.
    EXPECT_EQ(cell.colors(dark, SidebarCellView::BackgroundStyle::normal).title, Theme::gray(12).resolve(true));

    for (const QPalette& palette : { QApplication::palette(), dark }) {
        const QImage picture = drawn(palette, SidebarCellView::BackgroundStyle::normal);
        const SidebarCellView::Layout placed = layout();
        const SidebarCellView::Colors colors = cell.colors(palette, SidebarCellView::BackgroundStyle::normal);
        // The middle of the dot is fully covered and lies on a transparent ground, so its colour
        // can be compared exactly.
        EXPECT_EQ(picture.pixelColor(placed.indicator.center()), colors.indicator);
        // Something of every part is drawn, in its own place.
        for (const QRect& part : { placed.icon, placed.title, placed.badge, placed.count }) {
            // Text and symbols have blended edges, so one pixel with some alpha is enough here,
            // and the loops stop at the first. The bounds are inclusive because QRect's right and
            // bottom are the last pixels inside.
            bool inked = false;
            for (int y = part.top(); y <= part.bottom() && !inked; ++y) {
                for (int x = part.left(); x <= part.right() && !inked; ++x)
                    inked = picture.pixelColor(x, y).alpha() > 0;
            }
            EXPECT_TRUE(inked) << part.x();
        }
    }
}

TEST(SidebarCellViewFavicon, ShowsTheFaviconOfItsRowAndDropsOneThatArrivesForAnother)
{
    StaticHttpServer server;
    server.serve(QStringLiteral("/a.png"), { testing_support::encoded(testing_support::solidImage(32, 32)), "image/png" });
    ImageLoader images(std::make_unique<QNetworkAccessManager>(), nullptr, nullptr);
    SidebarCellView cell(&images);
    const QUrl favicon = server.url(QStringLiteral("/a.png"));
    // The spy is in place before the first configure, so no arrival can be missed.
    QSignalSpy arrived(&cell, &SidebarCellView::faviconLoaded);

    cell.configure(QStringLiteral("A feed"), AppIcon::rss, favicon, false, false, false, std::nullopt, false);
    // Follows without returning to the event loop, so the first row's image is still under way
    // when the cell changes to another row.
    cell.configure(QStringLiteral("Another feed"), AppIcon::rss, server.url(QStringLiteral("/missing.png")), false,
        false, false, std::nullopt, false);
    // Waits for the arrival itself. Checking showsFavicon earlier would pass simply because
    // nothing had come in yet.
    ASSERT_TRUE(testing_support::waitUntil([&] { return arrived.count() == 1; }));
    EXPECT_FALSE(cell.showsFavicon()) << "the other row keeps its symbol";

    cell.configure(QStringLiteral("A feed"), AppIcon::rss, favicon, false, false, false, std::nullopt, false);
    // Nothing is waited for here, so the image must be set within configure.
    EXPECT_TRUE(cell.showsFavicon()) << "now from memory, at once";
    cell.configure(QStringLiteral("Channel"), AppIcon::hash, std::nullopt, false, false, false, std::nullopt, false);
    EXPECT_FALSE(cell.usesCircularCrop());
    EXPECT_FALSE(cell.showsFavicon());
}

TEST(SidebarTitleLabel, RaisesLighterFontsToTheMinimumWeightOnly)
{
    SidebarTitleLabel label;
    QFont semibold = Theme::ui(13, QFont::DemiBold);
    // The weights are set explicitly, so the comparison does not depend on what Theme::ui returns.
    semibold.setWeight(QFont::DemiBold);
    QFont regular = Theme::ui(13);
    regular.setWeight(QFont::Normal);
    EXPECT_EQ(label.weighted(regular), regular) << "no minimum";

    label.setMinimumWeight(QFont::Medium);
    // A font already heavier than the minimum comes back unchanged; only the lighter one is
    // raised, and it keeps its pixel size.
    EXPECT_EQ(label.weighted(semibold), semibold);
    const QFont raised = label.weighted(regular);
    EXPECT_EQ(raised.weight(), QFont::Medium);
    EXPECT_EQ(raised.pixelSize(), regular.pixelSize());

    // The minimum is removed before the font is applied, so the label starts with the regular
    // weight and only the later setMinimumWeight can raise it.
    label.setMinimumWeight(std::nullopt);
    label.applyFont(regular);
    label.setMinimumWeight(QFont::Medium);
    EXPECT_EQ(label.font().weight(), QFont::Medium) << "a new minimum re-weights the current font";
}

} // namespace
