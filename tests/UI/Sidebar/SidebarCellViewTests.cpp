#include "support/Await.h"
#include "support/ImageFixtures.h"
#include "support/StaticHttpServer.h"

#include "Support/ArticleImageCache.h"
#include "Support/FaviconCache.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/FeedIconView.h"
#include "UI/Sidebar/SidebarCellView.h"
#include "UI/Sidebar/SidebarTitleLabel.h"
#include "UI/Sidebar/UnreadDotView.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <functional>
#include <set>
#include <gtest/gtest.h>

namespace {

class SidebarCellViewTest : public ::testing::Test {
protected:
    SidebarCellViewTest()
    {
        cell.resize(240, 28);
        cell.setAttribute(Qt::WA_DontShowOnScreen);
        cell.show();
    }

    void configureRow(const QString& title, std::optional<qint64> count = std::nullopt, bool dot = false,
        bool isPrivate = false, bool isNewsletter = false)
    {
        cell.configure(title, AppIcon::hash, std::nullopt, false, isPrivate, isNewsletter, count, dot);
    }

    QColor textColor(QWidget* part) const { return part->palette().color(QPalette::WindowText); }

    SidebarCellView cell;
};

TEST_F(SidebarCellViewTest, EveryConfigurationResetsWhatTheLastOneSet)
{
    configureRow(QStringLiteral("rust"), 3, true, true);
    cell.setToolTip(QStringLiteral("rust — 3 new"));
    cell.setAccessibleName(QStringLiteral("rust, 3 new"));
    ASSERT_GE(cell.title()->font().weight(), QFont::Medium);

    configureRow(QStringLiteral("Channel"));
    EXPECT_EQ(cell.title()->font().weight(), Theme::ui(13).weight());
    EXPECT_TRUE(cell.indicator()->isHidden());
    EXPECT_TRUE(cell.privateBadge()->isHidden());
    EXPECT_TRUE(cell.countLabel()->isHidden());
    EXPECT_EQ(cell.toolTip(), QString());
    EXPECT_EQ(cell.accessibleName(), QString());

    cell.configureGroup(QStringLiteral("Channels"));
    EXPECT_TRUE(cell.isGroup());
    EXPECT_TRUE(cell.icon()->isHidden());
    EXPECT_EQ(cell.title()->x(), SidebarCellView::groupTitleLeading);
    EXPECT_EQ(cell.title()->font().weight(), QFont::Bold);

    configureRow(QStringLiteral("Channel"));
    EXPECT_FALSE(cell.isGroup());
    EXPECT_FALSE(cell.icon()->isHidden());
    EXPECT_EQ(cell.title()->x(), SidebarCellView::rowTitleLeading);
}

TEST_F(SidebarCellViewTest, ACountIsShownEvenWhenZeroAndNoCountGivesTheTitleItsRoom)
{
    const QString longTitle(80, u'w');
    configureRow(longTitle, 0);
    EXPECT_FALSE(cell.countLabel()->isHidden());
    EXPECT_EQ(cell.countLabel()->text(), QStringLiteral("0"));
    EXPECT_LE(cell.title()->geometry().right(), cell.countLabel()->x() - 8);
    const int narrowed = cell.title()->width();

    configureRow(longTitle);
    EXPECT_TRUE(cell.countLabel()->isHidden());
    EXPECT_GT(cell.title()->width(), narrowed);
    EXPECT_LE(cell.title()->geometry().right(), cell.width() - 6);
}

TEST_F(SidebarCellViewTest, TheBadgeSaysPrivateOrNewsletterToAssistiveTechnology)
{
    struct Case {
        bool isPrivate;
        bool isNewsletter;
        bool shown;
        QString label;
    };
    const Case cases[] = {
        { false, false, false, QStringLiteral("Feed") },
        { true, false, true, QStringLiteral("Feed, Private subscription") },
        { false, true, true, QStringLiteral("Feed, Newsletter") },
        { true, true, true, QStringLiteral("Feed, Newsletter") },
    };
    for (const Case& c : cases) {
        configureRow(QStringLiteral("Feed"), std::nullopt, false, c.isPrivate, c.isNewsletter);
        EXPECT_EQ(!cell.privateBadge()->isHidden(), c.shown) << c.label.toStdString();
        EXPECT_EQ(cell.title()->accessibleName(), c.label);
        if (c.shown) {
            EXPECT_GE(cell.privateBadge()->x(), cell.title()->geometry().right());
        }
    }
}

TEST_F(SidebarCellViewTest, ASelectedRowTakesTheSelectedTextColourAndGivesItBack)
{
    configureRow(QStringLiteral("rust"), 2, true, true);
    const QPalette& palette = cell.palette();
    const QColor gray12 = Theme::gray(12).resolve(palette);
    EXPECT_EQ(textColor(cell.title()), gray12);
    EXPECT_EQ(cell.indicator()->color(), Theme::unreadIndicator().resolve(palette));

    cell.setBackgroundStyle(SidebarCellView::BackgroundStyle::emphasized);
    const QColor selected = palette.color(QPalette::Active, QPalette::HighlightedText);
    for (QWidget* part : { static_cast<QWidget*>(cell.title()), static_cast<QWidget*>(cell.countLabel()) })
        EXPECT_EQ(textColor(part), selected);
    EXPECT_EQ(cell.indicator()->color(), selected);

    cell.setBackgroundStyle(SidebarCellView::BackgroundStyle::normal);
    EXPECT_EQ(textColor(cell.title()), gray12);
    EXPECT_EQ(textColor(cell.countLabel()), Theme::gray(10).resolve(palette));

    cell.configureGroup(QStringLiteral("Channels"));
    EXPECT_EQ(textColor(cell.title()), Theme::gray(10).resolve(palette));
}

TEST_F(SidebarCellViewTest, EveryVisibleDifferenceChangesTheDrawingKey)
{
    // Rows are drawn again from pictures kept under this key: a difference it missed would
    // show one row's picture for another.
    configureRow(QStringLiteral("Feed"));
    const QString plain = cell.drawingKey();
    configureRow(QStringLiteral("Feed"));
    EXPECT_EQ(cell.drawingKey(), plain);

    const std::vector<std::pair<const char*, std::function<void()>>> changes {
        { "title", [&] { configureRow(QStringLiteral("Feeds")); } },
        { "count", [&] { configureRow(QStringLiteral("Feed"), 4); } },
        { "other count", [&] { configureRow(QStringLiteral("Feed"), 5); } },
        { "dot", [&] { configureRow(QStringLiteral("Feed"), std::nullopt, true); } },
        { "lock", [&] { configureRow(QStringLiteral("Feed"), std::nullopt, false, true); } },
        { "envelope", [&] { configureRow(QStringLiteral("Feed"), std::nullopt, false, false, true); } },
        { "public channel", [&] {
             cell.configure(QStringLiteral("Feed"), AppIcon::hash, std::nullopt, true, false, false, std::nullopt, false);
         } },
        { "symbol", [&] {
             cell.configure(QStringLiteral("Feed"), AppIcon::rss, std::nullopt, false, false, false, std::nullopt, false);
         } },
        { "header", [&] { cell.configureGroup(QStringLiteral("Feed")); } },
        { "selected", [&] {
             configureRow(QStringLiteral("Feed"));
             cell.setBackgroundStyle(SidebarCellView::BackgroundStyle::emphasized);
         } },
        { "width", [&] { cell.resize(200, 28); } },
    };
    std::set<QString> keys { plain };
    for (const auto& [name, change] : changes) {
        change();
        EXPECT_TRUE(keys.insert(cell.drawingKey()).second) << name;
        cell.setBackgroundStyle(SidebarCellView::BackgroundStyle::normal);
    }
}

TEST_F(SidebarCellViewTest, AnAppearanceChangeRecoloursTheParts)
{
    configureRow(QStringLiteral("rust"), std::nullopt, true);
    QPalette dark = cell.palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    cell.setPalette(dark);
    EXPECT_EQ(textColor(cell.title()), Theme::gray(12).resolve(true));
}

TEST(SidebarCellViewFavicon, ShowsTheFaviconOfItsRowAndDropsOneThatArrivesForAnother)
{
    StaticHttpServer server;
    server.serve(QStringLiteral("/a.png"), { testing_support::encoded(testing_support::solidImage(32, 32)), "image/png" });
    ImageLoader images(std::make_unique<QNetworkAccessManager>(), nullptr, nullptr);
    SidebarCellView cell(&images);
    const QUrl favicon = server.url(QStringLiteral("/a.png"));
    QSignalSpy arrived(&cell, &SidebarCellView::faviconLoaded);

    cell.configure(QStringLiteral("A feed"), AppIcon::rss, favicon, false, false, false, std::nullopt, false);
    cell.configure(QStringLiteral("Another feed"), AppIcon::rss, server.url(QStringLiteral("/missing.png")), false,
        false, false, std::nullopt, false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return arrived.count() == 1; }));
    EXPECT_FALSE(cell.icon()->hasBacking()) << "the other row keeps its symbol";

    cell.configure(QStringLiteral("A feed"), AppIcon::rss, favicon, false, false, false, std::nullopt, false);
    EXPECT_TRUE(cell.icon()->hasBacking()) << "now from memory, at once";
    cell.configure(QStringLiteral("Channel"), AppIcon::hash, std::nullopt, false, false, false, std::nullopt, false);
    EXPECT_FALSE(cell.icon()->usesCircularCrop());
    EXPECT_FALSE(cell.icon()->hasBacking());
}

TEST(SidebarTitleLabel, RaisesLighterFontsToTheMinimumWeightOnly)
{
    SidebarTitleLabel label;
    QFont semibold = Theme::ui(13, QFont::DemiBold);
    semibold.setWeight(QFont::DemiBold);
    QFont regular = Theme::ui(13);
    regular.setWeight(QFont::Normal);
    EXPECT_EQ(label.weighted(regular), regular) << "no minimum";

    label.setMinimumWeight(QFont::Medium);
    EXPECT_EQ(label.weighted(semibold), semibold);
    const QFont raised = label.weighted(regular);
    EXPECT_EQ(raised.weight(), QFont::Medium);
    EXPECT_EQ(raised.pixelSize(), regular.pixelSize());

    label.setMinimumWeight(std::nullopt);
    label.applyFont(regular);
    label.setMinimumWeight(QFont::Medium);
    EXPECT_EQ(label.font().weight(), QFont::Medium) << "a new minimum re-weights the current font";
}

} // namespace
