#pragma once

#include "Support/DynamicColor.h"

#include <QFont>

// The interface's colours and fonts. Every colour has a light and a dark value and is resolved
// against the palette it is drawn with (see DynamicColor).
namespace Theme {
// Step 1 to 12 of the gray scale: 1 is the lightest in light appearance and the darkest in
// dark appearance. Steps outside 1…12 draw as the nearest one; the name keeps the step given.
DynamicColor gray(int step);

const DynamicColor& appBackground();
// The text colour of the palette a text is drawn with, and the same at 60 % and 35 % for
// secondary text (hints, counts, status lines) and tertiary text.
const DynamicColor& label();
const DynamicColor& secondaryLabel();
const DynamicColor& tertiaryLabel();
// The sign-in screen behind its mosaic: #f9f9f9, black in dark appearance.
const DynamicColor& signInBackground();
const DynamicColor& unreadIndicator();
const DynamicColor& shortcutIconBackground();
const DynamicColor& articleInteractionBackground();
const DynamicColor& readerHighlight();
// The system accent at 22 % (light) or 38 % (dark), read anew each time it is drawn.
const DynamicColor& readerSpokenWord();
const DynamicColor& highlightSelectionBackground();
const DynamicColor& highlightControlHover();
const DynamicColor& highlightTab();
const DynamicColor& highlightTabHover();
const DynamicColor& highlightTabPressed();

// The text size of regular controls: the toolbar's titles, buttons and switches.
inline constexpr qreal controlFontSize = 13;

// The interface face at `size` device-independent pixels: bold from DemiBold up, medium from
// Medium up, else regular.
QFont ui(qreal size, QFont::Weight weight = QFont::Normal);
// The text face: semibold from Medium up, else regular.
QFont serif(qreal size, QFont::Weight weight = QFont::Normal);
// Any face of the application's fonts by PostScript name, such as "DieGrotesk-B-Bold" or
// "TiemposText-RegularItalic"; the system font of that size when the face is missing.
QFont font(const QString& postScriptName, qreal size);
} // namespace Theme
