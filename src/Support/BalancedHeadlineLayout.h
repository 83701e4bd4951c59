#pragma once

#include <QSizeF>

class QFont;
class QString;
class QTextLayout;

// The narrowest width at which a wrapped headline keeps the height it has at the full width,
// so that its lines come out evenly long.
namespace BalancedHeadlineLayout {
// `lineLimit` 0 means no limit; a headline with a limit, one that fits on one line and one
// taller than six lines keep the full width. The height is always the one at `width`.
QSizeF size(const QString& text, const QFont& font, double width, int lineLimit = 0);
// The same for the text and font of `layout`, which is left wrapped at the width returned, its
// glyphs kept, so that its lines serve as they are.
QSizeF size(QTextLayout& layout, double width, int lineLimit = 0);
// The height of `text` wrapped at `width`, rounded up to a whole pixel.
double wrappedHeight(const QString& text, const QFont& font, double width);
} // namespace BalancedHeadlineLayout
