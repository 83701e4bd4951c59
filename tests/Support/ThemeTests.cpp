#include "Support/BundledFonts.h"
#include "Support/HexColor.h"
#include "Support/Theme.h"

#include <QFontInfo>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

TEST(Theme, GrayScaleInBothAppearances)
{
    const char* light[] = { "#fcfcfc", "#f9f9f9", "#f0f0f0", "#e8e8e8", "#e0e0e0", "#d9d9d9", "#cecece", "#bbbbbb",
        "#8d8d8d", "#838383", "#646464", "#202020" };
    const char* dark[] = { "#111111", "#191919", "#222222", "#2a2a2a", "#313131", "#3a3a3a", "#484848", "#606060",
        "#6e6e6e", "#7b7b7b", "#b4b4b4", "#eeeeee" };
    for (int step = 1; step <= 12; ++step) {
        EXPECT_EQ(Theme::gray(step).resolve(false), QColor(QLatin1String(light[step - 1]))) << step;
        EXPECT_EQ(Theme::gray(step).resolve(true), QColor(QLatin1String(dark[step - 1]))) << step;
    }
}

TEST(Theme, GrayStepsOutsideTheScaleDrawAsTheNearestAndKeepTheirName)
{
    struct Case {
        int step;
        int drawnAs;
    };
    for (const Case c : { Case { 0, 1 }, Case { -3, 1 }, Case { 13, 12 }, Case { 99, 12 } }) {
        EXPECT_EQ(Theme::gray(c.step).name(), QStringLiteral("quenlarkGray") + QString::number(c.step));
        for (const bool dark : { false, true })
            EXPECT_EQ(Theme::gray(c.step).resolve(dark), Theme::gray(c.drawnAs).resolve(dark)) << c.step;
    }
}

TEST(Theme, NamedColoursInBothAppearances)
{
    struct Case {
        const DynamicColor& color;
        QString name;
        QColor light;
        QColor dark;
    };
    const Case cases[] = {
        { Theme::appBackground(), "quenlarkAppBg", Qt::white, Qt::black },
        { Theme::unreadIndicator(), QString(), QColor(0, 144, 255), QColor(0, 144, 255) },
        { Theme::shortcutIconBackground(), "shortcutIconBackground", QColor(0, 0, 0, 15), QColor(255, 255, 255, 18) },
        { Theme::articleInteractionBackground(), "articleInteractionBackground", QColor("#f9f9f9"), QColor("#111111") },
        { Theme::readerHighlight(), "readerHighlight", QColor("#ffee9c"), QColor("#3f2700") },
        { Theme::highlightSelectionBackground(), "highlightSelectionBackground", QColor("#fefbe9"), QColor("#1d180f") },
        { Theme::highlightControlHover(), "highlightControlHover", QColor("#fff7c2"), QColor("#302008") },
        { Theme::highlightTab(), "highlightTab", QColor("#f3d673"), QColor("#5c3d05") },
        { Theme::highlightTabHover(), "highlightTabHover", QColor("#e9c162"), QColor("#714f19") },
        { Theme::highlightTabPressed(), "highlightTabPressed", QColor("#e2a336"), QColor("#8f6424") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.color.name(), c.name);
        EXPECT_EQ(c.color.resolve(false), c.light) << c.name.toStdString();
        EXPECT_EQ(c.color.resolve(true), c.dark) << c.name.toStdString();
    }
}

TEST(Theme, ColoursFollowThePaletteTheyAreDrawnWith)
{
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Highlight, QColor(200, 0, 0));
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(20, 20, 20));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));

    EXPECT_EQ(Theme::readerHighlight().resolve(light), QColor("#ffee9c"));
    EXPECT_EQ(Theme::readerHighlight().resolve(dark), QColor("#3f2700"));
    // The spoken word follows the accent colour, whatever it is at the time.
    EXPECT_EQ(Theme::readerSpokenWord().resolve(light), QColor::fromRgbF(200 / 255.f, 0, 0, 0.22f));
    EXPECT_EQ(Theme::readerSpokenWord().resolve(dark), QColor::fromRgbF(200 / 255.f, 0, 0, 0.38f));
    dark.setColor(QPalette::Highlight, QColor(0, 0, 200));
    EXPECT_EQ(Theme::readerSpokenWord().resolve(dark).blue(), 200);
}

TEST(HexColor, ReadsSixDigitsWithOrWithoutTheNumberSign)
{
    struct Case {
        QString text;
        QColor expected;
    };
    const Case cases[] = {
        { "#f3d673", QColor(0xf3, 0xd6, 0x73) },
        { "f3d673", QColor(0xf3, 0xd6, 0x73) },
        { "F3D673", QColor(0xf3, 0xd6, 0x73) },
        { "##f3d673", Qt::black },
        { "", Qt::black },
        { "#", Qt::black },
        { "zz", Qt::black },
        { "abc", QColor(0, 0x0a, 0xbc) },
        { "11223344", QColor(0x22, 0x33, 0x44) },
        { "#12ab34zz", QColor(0x12, 0xab, 0x34) },
        { "#12g456", QColor(0, 0, 0x12) },
    };
    for (const Case& c : cases) {
        const QColor color = colorFromHex(c.text);
        EXPECT_EQ(color, c.expected) << c.text.toStdString();
        EXPECT_EQ(color.alpha(), 255);
    }
}

TEST(Theme, FacesByWeight)
{
    struct Case {
        QFont font;
        const char* face;
    };
    const Case cases[] = {
        { Theme::ui(13, QFont::Light), "DieGrotesk-A-Regular" },
        { Theme::ui(13, QFont::Normal), "DieGrotesk-A-Regular" },
        { Theme::ui(13, QFont::Medium), "DieGrotesk-A-Medium" },
        { Theme::ui(13, QFont::DemiBold), "DieGrotesk-A-Bold" },
        { Theme::ui(13, QFont::Black), "DieGrotesk-A-Bold" },
        { Theme::serif(13, QFont::Normal), "TiemposText-Regular" },
        { Theme::serif(13, QFont::Medium), "TiemposText-Semibold" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.font, Theme::font(QLatin1String(c.face), 13)) << c.face;
}

TEST(BundledFonts, EveryFaceIsPackedAndKeepsItsWeight)
{
    struct Case {
        const char* face;
        int weight;
        bool italic;
        bool fixedPitch;
    };
    const Case cases[] = {
        { "DieGrotesk-A-Regular", QFont::Normal, false, false },
        { "DieGrotesk-A-Medium", QFont::Medium, false, false },
        { "DieGrotesk-A-Bold", QFont::Bold, false, false },
        { "DieGrotesk-B-Bold", QFont::Bold, false, false },
        { "DieGrotesk-C-Bold", QFont::Bold, false, false },
        { "TiemposText-Regular", QFont::Normal, false, false },
        { "TiemposText-RegularItalic", QFont::Normal, true, false },
        { "TiemposText-Semibold", QFont::DemiBold, false, false },
        { "TiemposText-SemiboldItalic", QFont::DemiBold, true, false },
        { "GeistMono-Regular", QFont::Normal, false, true },
    };
    const BundledFonts& fonts = BundledFonts::registration();
    for (const Case& c : cases) {
        ASSERT_TRUE(fonts.hasFace(QLatin1String(c.face))) << c.face;
        const QFontInfo info(fonts.font(QLatin1String(c.face), 20));
        EXPECT_EQ(info.weight(), c.weight) << c.face;
        EXPECT_EQ(info.italic(), c.italic) << c.face;
        EXPECT_EQ(info.fixedPitch(), c.fixedPitch) << c.face;
    }
    EXPECT_NE(QFontInfo(fonts.font("DieGrotesk-A-Regular", 20)).family(), QFontInfo(fonts.font("TiemposText-Regular", 20)).family());
}

TEST(BundledFonts, WithoutTheFontFilesEveryFaceIsTheSystemFont)
{
    const BundledFonts missing(QStringLiteral("/nonexistent/Fonts"));
    QFont system = missing.font(QStringLiteral("Nothing-Here"), 17.5);
    for (const char* face : { "DieGrotesk-A-Bold", "TiemposText-Semibold", "GeistMono-Regular" }) {
        EXPECT_FALSE(missing.hasFace(QLatin1String(face)));
        EXPECT_EQ(missing.font(QLatin1String(face), 17.5), system) << face;
    }
    EXPECT_EQ(system.weight(), QFont::Normal);
    // The size is the one asked for, whichever face draws it.
    EXPECT_DOUBLE_EQ(system.pointSizeF(), BundledFonts::registration().font("DieGrotesk-A-Bold", 17.5).pointSizeF());
}

} // namespace
