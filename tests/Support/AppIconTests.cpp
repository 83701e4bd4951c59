#include "Support/AppIcon.h"

#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(AppIcon, EveryIconLoadsAndDrawsSomething)
{
    QSet<QString> names;
    for (const AppIcon icon : AppIcons::all()) {
        const QString name = AppIcons::rawValue(icon);
        names.insert(name);
        const QImage drawn = AppIcons::image(icon, std::nullopt, 24).render(Qt::black);
        int covered = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                covered += qAlpha(drawn.pixel(x, y)) > 0;
        EXPECT_GT(covered, 10) << name.toStdString();
        EXPECT_LT(covered, 24 * 24) << name.toStdString();
    }
    EXPECT_EQ(names.size(), 40);
}

TEST(AppIcon, RawValuesAreExact)
{
    for (const AppIcon icon : AppIcons::all())
        EXPECT_EQ(AppIcons::fromRawValue(AppIcons::rawValue(icon)), icon);
    EXPECT_EQ(AppIcons::fromRawValue(QStringLiteral("FaChevronLeft")), AppIcon::back);
    EXPECT_EQ(AppIcons::fromRawValue(QStringLiteral("BiExtension")), AppIcon::puzzle);
    for (const char* wrong : { "bisearch", "BISEARCH", "", "Search", "BiSearch.svg" })
        EXPECT_FALSE(AppIcons::fromRawValue(QLatin1String(wrong))) << wrong;
}

TEST(AppIcon, EachRequestIsANewImageOfTheSizeAsked)
{
    TemplateImage first = AppIcons::image(AppIcon::search, QStringLiteral("Search"), 17.5);
    const TemplateImage second = AppIcons::image(AppIcon::search, std::nullopt, 17.5);
    EXPECT_EQ(first.size(), QSizeF(17.5, 17.5));
    EXPECT_EQ(first.description(), QStringLiteral("Search"));
    EXPECT_FALSE(second.description());
    first.setSize(QSizeF(32, 32));
    EXPECT_EQ(second.size(), QSizeF(17.5, 17.5));
    EXPECT_EQ(first.render(Qt::black, 2).size(), QSize(64, 64));
}

TEST(AppIcon, DrawsInTheTintWhateverColoursItsFileHolds)
{
    // Font Awesome's drawing, Boxicons' and our own mark.
    for (const AppIcon icon : { AppIcon::back, AppIcon::star, AppIcon::quenlark }) {
        const QImage drawn = AppIcons::image(icon, std::nullopt, 32).render(QColor(220, 0, 0));
        QImage onWhite(drawn.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter(&onWhite).drawImage(0, 0, drawn);
        bool sawRed = false;
        for (int y = 0; y < onWhite.height(); ++y) {
            for (int x = 0; x < onWhite.width(); ++x) {
                const QColor c = onWhite.pixelColor(x, y);
                // Every pixel lies between white and the tint: no other hue.
                EXPECT_EQ(c.green(), c.blue()) << AppIcons::rawValue(icon).toStdString();
                EXPECT_GE(c.red(), c.green());
                sawRed |= c == QColor(220, 0, 0);
            }
        }
        EXPECT_TRUE(sawRed) << AppIcons::rawValue(icon).toStdString();
    }
}

} // namespace
