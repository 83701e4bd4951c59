#pragma once

#include "UI/SignIn/ShowcaseTile.h"

#include <QFont>
#include <optional>

class QPainter;

// One card of the mosaic: the article's picture on top, the favicon with the feed's name, then
// the title; a tile without a picture shows a larger serif title alone. A missing tile is a
// grey placeholder of one of four heights.
namespace MosaicTile {
inline constexpr double padding = 14;
inline constexpr double faviconSize = 16;
inline constexpr double titleTop = 38;
inline constexpr double bottomSpace = 16;

struct TitleStyle {
    QFont font;
    double lineHeight;
    int lines;
};
TitleStyle titleStyle(const ShowcaseTile& tile);
QFont feedFont();

// The height of the picture area: 0 without a picture, else 60 % of the width.
double textTop(const std::optional<ShowcaseTile>& tile, double width);
// The card's height; `index`, its place in its column, picks a placeholder's height.
double height(const std::optional<ShowcaseTile>& tile, double width, int index);
// The feed's name and the title, for the text area of a card `width` wide (origin at the
// text area's top left).
void drawText(QPainter& painter, const ShowcaseTile& tile, double width, bool dark);
} // namespace MosaicTile
