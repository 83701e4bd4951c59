/*
 * Checks the application's style against the desktop style it is built on, by drawing into images
 * and comparing pixels. One test asks that outlines stand out from the window colour in the light
 * and the dark palette. The other asks that standard icons, which the style may load late, come
 * out exactly as the base style's own.
 */
#include "Platform/Widgets/ApplicationStyle.h"

#include "Platform/Appearance.h"
#include "support/ImageFixtures.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

// Goes through QIcon::paint(), a separate path from asking the icon for a pixmap, onto a
// transparent ground so that differences in alpha show too.
QImage painted(const QIcon& icon, int side, QIcon::Mode mode)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect(), Qt::AlignCenter, mode);
    return image;
}

// How far the most distinct pixel of `element`, drawn on the window colour, lies from it.
template <class Option>
int outlineContrast(const QStyle& style, QStyle::PrimitiveElement element, const QPalette& palette)
{
    const QColor background = palette.color(QPalette::Window);
    QImage image(40, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    Option option;
    option.palette = palette;
    // Leaves a margin of 4 pixels on each side in the 40 by 24 image, so an outline at the very
    // edge of the element still meets the window colour.
    option.rect = QRect(4, 4, 32, 16);
    // State_Off draws the box or button unchecked; a check mark would add contrast of its own and
    // hide a missing outline.
    option.state = QStyle::State_Enabled | QStyle::State_Off;
    // Of the options used here only the frame option has a line width, and it starts at 0, which
    // means no frame. The compile-time test keeps the line out of the other instances.
    if constexpr (std::is_same_v<Option, QStyleOptionFrame>)
        option.lineWidth = 1;
    style.drawPrimitive(element, &option, &painter, nullptr);
    painter.end();
    // Stays 0 when nothing differs from the background, as with a black outline on a black window.
    int contrast = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            contrast = std::max(contrast, testing_support::colorDistance(image.pixelColor(x, y), background));
    }
    return contrast;
}

} // namespace

// Unchecked boxes and radio buttons, text fields, framed views and menus show only an outline
// where they meet the window: on the black window of the dark appearance the desktop style would
// draw it black.
TEST(ApplicationStyle, OutlinesShowInBothAppearances)
{
    using Draw = int (*)(const QStyle&, QStyle::PrimitiveElement, const QPalette&);
    // Each element is paired with the instance that builds the option type its drawing code
    // expects, since a style casts the option to that type.
    const std::vector<std::tuple<const char*, QStyle::PrimitiveElement, Draw>> cases {
        {"check box", QStyle::PE_IndicatorCheckBox, &outlineContrast<QStyleOptionButton>},
        {"radio button", QStyle::PE_IndicatorRadioButton, &outlineContrast<QStyleOptionButton>},
        {"text field", QStyle::PE_PanelLineEdit, &outlineContrast<QStyleOptionFrame>},
        {"framed view", QStyle::PE_Frame, &outlineContrast<QStyleOptionFrame>},
        {"menu", QStyle::PE_PanelMenu, &outlineContrast<QStyleOptionMenuItem>},
    };
    ApplicationStyle style(QApplication::style()->name());
    for (const bool dark : {false, true}) {
        const QPalette palette = Appearance::palette(dark, QApplication::palette());
        for (const auto& [name, element, contrast] : cases) {
            SCOPED_TRACE(std::string(dark ? "dark " : "light ") + name);
            EXPECT_GE(contrast(style, element, palette), 60);
        }
    }
}

TEST(ApplicationStyle, TheOverflowIconLoadedLateLooksAsTheDesktopStyleDrawsIt)
{
    ApplicationStyle style(QApplication::style()->name());
    // The second icon is an ordinary one, which shows that the style leaves the others as they
    // are.
    for (const QStyle::StandardPixmap which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_DialogOkButton}) {
        SCOPED_TRACE(int(which));
        const QIcon icon = style.standardIcon(which, nullptr, nullptr);
        const QIcon original = style.baseStyle()->standardIcon(which);
        // Two null icons would compare equal below and prove nothing.
        ASSERT_FALSE(original.isNull());
        for (const int side : {16, 32}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                EXPECT_EQ(icon.actualSize(QSize(side, side), mode), original.actualSize(QSize(side, side), mode));
                EXPECT_EQ(icon.pixmap(side, mode).toImage(), original.pixmap(side, mode).toImage());
                EXPECT_EQ(painted(icon, side, mode), painted(original, side, mode));
            }
        }
    }
}
