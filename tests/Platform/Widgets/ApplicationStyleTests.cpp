#include "Platform/Widgets/ApplicationStyle.h"

#include "Platform/Appearance.h"
#include "support/ImageFixtures.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

namespace {

QImage painted(const QIcon& icon, int side, QIcon::Mode mode)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect(), Qt::AlignCenter, mode);
    return image;
}

// How far the most distinct pixel of an indicator drawn on `background` lies from it.
int indicatorContrast(const QStyle& style, QStyle::PrimitiveElement element, const QPalette& palette, bool checked)
{
    const QColor background = palette.color(QPalette::Window);
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    QStyleOptionButton option;
    option.palette = palette;
    option.rect = QRect(4, 4, 16, 16);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    style.drawPrimitive(element, &option, &painter, nullptr);
    painter.end();
    int contrast = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            contrast = std::max(contrast, testing_support::colorDistance(image.pixelColor(x, y), background));
    }
    return contrast;
}

} // namespace

// An unchecked box or radio button shows only its outline: on the black window of the dark
// appearance the desktop style would draw it black.
TEST(ApplicationStyle, UncheckedBoxesAndRadioButtonsShowInBothAppearances)
{
    ApplicationStyle style(QApplication::style()->name());
    for (const bool dark : {false, true}) {
        const QPalette palette = Appearance::palette(dark, QApplication::palette());
        for (const QStyle::PrimitiveElement element : {QStyle::PE_IndicatorCheckBox, QStyle::PE_IndicatorRadioButton}) {
            SCOPED_TRACE(std::string(dark ? "dark " : "light ") + (element == QStyle::PE_IndicatorCheckBox ? "box" : "radio"));
            EXPECT_GE(indicatorContrast(style, element, palette, false), 60);
        }
    }
}

TEST(ApplicationStyle, TheOverflowIconLoadedLateLooksAsTheDesktopStyleDrawsIt)
{
    ApplicationStyle style(QApplication::style()->name());
    for (const QStyle::StandardPixmap which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_DialogOkButton}) {
        SCOPED_TRACE(int(which));
        const QIcon icon = style.standardIcon(which, nullptr, nullptr);
        const QIcon original = style.baseStyle()->standardIcon(which);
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
