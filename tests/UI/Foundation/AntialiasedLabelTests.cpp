/*
 * Checks that the label shows markup literally and that a font set from outside can't bring
 * subpixel smoothing back.
 */
#include "UI/Foundation/AntialiasedLabel.h"

#include <gtest/gtest.h>

namespace {

TEST(AntialiasedLabel, ShowsTextFromOutsideAsPlainText)
{
    AntialiasedLabel label(QStringLiteral("<b>Breaking</b> & <a href='x'>news</a>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_FALSE(label.wordWrap());
    EXPECT_TRUE(AntialiasedLabel::wrapping(QStringLiteral("x"), &label)->wordWrap());
}

TEST(AntialiasedLabel, KeepsGrayscaleSmoothingWhateverFontItIsGiven)
{
    AntialiasedLabel label(QStringLiteral("Title"));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(30);
    label.setFont(font);
    // The strategy is a set of flags, so only this bit is tested; size and family must come
    // through as they were given.
    EXPECT_TRUE(label.font().styleStrategy() & QFont::NoSubpixelAntialias);
    EXPECT_EQ(label.font().pixelSize(), 30);
    EXPECT_EQ(label.font().family(), QStringLiteral("DejaVu Serif"));
}

} // namespace
