/*
 * Defines the interface's colours as light and dark pairs or as functions of the palette, and
 * picks font faces by weight. The fixed colours are function-local statics, built on the first
 * call and returned by reference from then on, while gray() builds a new value for each call. Text
 * colours and the spoken-word colour derive from the palette they are given, so they follow the
 * system's colours. Both font choosers end in font(), which asks the bundled fonts for a face by
 * name.
 */
#include "Support/Theme.h"

#include "Support/BundledFonts.h"
#include "Support/HexColor.h"

#include <QPalette>
#include <algorithm>
#include <array>

namespace {
// Both scales run from step 1 at index 0 to step 12 at index 11 and need the same length, since
// gray() uses one index for either.
constexpr std::array<const char16_t*, 12> lightGray = { u"#fcfcfc", u"#f9f9f9", u"#f0f0f0", u"#e8e8e8", u"#e0e0e0",
    u"#d9d9d9", u"#cecece", u"#bbbbbb", u"#8d8d8d", u"#838383", u"#646464", u"#202020" };
constexpr std::array<const char16_t*, 12> darkGray = { u"#111111", u"#191919", u"#222222", u"#2a2a2a", u"#313131",
    u"#3a3a3a", u"#484848", u"#606060", u"#6e6e6e", u"#7b7b7b", u"#b4b4b4", u"#eeeeee" };

DynamicColor hexPair(const char* name, const char16_t* light, const char16_t* dark)
{
    return DynamicColor(QLatin1String(name), colorFromHex(light), colorFromHex(dark));
}

QColor withAlpha(QColor color, qreal alpha)
{
    // Replaces the colour's own alpha instead of multiplying it, so a translucent palette colour
    // does not end up fainter than asked.
    color.setAlphaF(float(alpha));
    return color;
}
} // namespace

DynamicColor Theme::gray(int step)
{
    // Step 14 clamps to 12 and reads index 11: #202020 in light appearance, #eeeeee in dark. The
    // clamp keeps the array access in range for any step.
    const size_t index = size_t(std::clamp(step, 1, 12) - 1);
    return DynamicColor(QStringLiteral("quenlarkGray") + QString::number(step),
        [index](bool dark, const QPalette&) { return colorFromHex(dark ? darkGray[index] : lightGray[index]); });
}

const DynamicColor& Theme::appBackground()
{
    static const DynamicColor color(QStringLiteral("quenlarkAppBg"), Qt::white, Qt::black);
    return color;
}

namespace {
DynamicColor paletteText(const char* name, qreal alpha)
{
    // The captured alpha is fixed, but the colour is looked up on each call. Naming the Active
    // group keeps the text from changing with the palette's current group, for example to its
    // inactive colours.
    return DynamicColor(QLatin1String(name), [alpha](bool, const QPalette& palette) {
        return withAlpha(palette.color(QPalette::Active, QPalette::WindowText), alpha);
    });
}
} // namespace

const DynamicColor& Theme::label()
{
    static const DynamicColor color = paletteText("labelColor", 1);
    return color;
}

const DynamicColor& Theme::secondaryLabel()
{
    static const DynamicColor color = paletteText("secondaryLabelColor", 0.6);
    return color;
}

const DynamicColor& Theme::tertiaryLabel()
{
    static const DynamicColor color = paletteText("tertiaryLabelColor", 0.35);
    return color;
}

const DynamicColor& Theme::signInBackground()
{
    static const DynamicColor color = hexPair("signInBackground", u"#f9f9f9", u"#000000");
    return color;
}

const DynamicColor& Theme::unreadIndicator()
{
    static const DynamicColor color(QString(), QColor(0, 144, 255), QColor(0, 144, 255));
    return color;
}

const DynamicColor& Theme::shortcutIconBackground()
{
    // The last argument is alpha out of 255: black at about 6 % darkens a light background, white
    // at about 7 % lightens a dark one.
    static const DynamicColor color(QStringLiteral("shortcutIconBackground"), QColor(0, 0, 0, 15), QColor(255, 255, 255, 18));
    return color;
}

const DynamicColor& Theme::articleInteractionBackground()
{
    static const DynamicColor color = hexPair("articleInteractionBackground", u"#f9f9f9", u"#111111");
    return color;
}

const DynamicColor& Theme::readerHighlight()
{
    static const DynamicColor color = hexPair("readerHighlight", u"#ffee9c", u"#3f2700");
    return color;
}

const DynamicColor& Theme::readerSpokenWord()
{
    static const DynamicColor color(QStringLiteral("readerSpokenWord"), [](bool dark, const QPalette& palette) {
        // No colour group is named here, so the palette's current group decides the accent, unlike
        // in paletteText().
        return withAlpha(palette.color(QPalette::Highlight), dark ? 0.38 : 0.22);
    });
    return color;
}

const DynamicColor& Theme::highlightSelectionBackground()
{
    static const DynamicColor color = hexPair("highlightSelectionBackground", u"#fefbe9", u"#1d180f");
    return color;
}

const DynamicColor& Theme::highlightControlHover()
{
    static const DynamicColor color = hexPair("highlightControlHover", u"#fff7c2", u"#302008");
    return color;
}

const DynamicColor& Theme::highlightTab()
{
    static const DynamicColor color = hexPair("highlightTab", u"#f3d673", u"#5c3d05");
    return color;
}

const DynamicColor& Theme::highlightTabHover()
{
    static const DynamicColor color = hexPair("highlightTabHover", u"#e9c162", u"#714f19");
    return color;
}

const DynamicColor& Theme::highlightTabPressed()
{
    static const DynamicColor color = hexPair("highlightTabPressed", u"#e2a336", u"#8f6424");
    return color;
}

QFont Theme::ui(qreal size, QFont::Weight weight)
{
    // Tested from the heaviest down, so each weight takes the first threshold it reaches: Black
    // gives Bold, Medium gives Medium, and Light falls through to Regular.
    const char* style = weight >= QFont::DemiBold ? "Bold" : weight >= QFont::Medium ? "Medium" : "Regular";
    return font(QStringLiteral("DieGrotesk-A-") + QLatin1String(style), size);
}

QFont Theme::serif(qreal size, QFont::Weight weight)
{
    // Only two faces are used, so Medium, DemiBold and Bold all give the semibold one.
    return font(weight >= QFont::Medium ? QStringLiteral("TiemposText-Semibold") : QStringLiteral("TiemposText-Regular"), size);
}

QFont Theme::font(const QString& postScriptName, qreal size)
{
    return BundledFonts::registration().font(postScriptName, size);
}
