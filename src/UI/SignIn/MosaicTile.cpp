/*
 * Measures and draws the text of the mosaic's cards. height tells how tall a card must be and
 * drawText paints the feed's name and the title; both wrap the title with the same helper, style
 * and width, so the lines that were reserved are the lines that get drawn. drawText works in the
 * coordinates of the text area, which textTop places below the picture or at the top of the card.
 */
#include "UI/SignIn/MosaicTile.h"

#include "Support/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {

// The lines refer to the QTextLayout that made them, so that layout has to outlive this value.
struct MosaicTitleLines {
    std::vector<QTextLine> lines;
    bool cut = false;
};

// The title wrapped to `width`, at most `limit` lines.
MosaicTitleLines mosaicLayTitle(QTextLayout& layout, double width, int limit)
{
    MosaicTitleLines result;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // One line past the limit is created only to learn that the title goes on; with a limit of
        // 3, a fourth line sets the flag and is not kept.
        if (int(result.lines.size()) == limit) {
            result.cut = true;
            break;
        }
        result.lines.push_back(line);
    }
    layout.endLayout();
    return result;
}

double mosaicPlaceholderPicture(double width)
{
    // Rounded to whole points: a width of 232 gives 139.
    return std::round(width * 0.6);
}

} // namespace

MosaicTile::TitleStyle MosaicTile::titleStyle(const ShowcaseTile& tile)
{
    // A card without a picture has room for a larger title of up to five lines, against three
    // under a picture.
    if (!tile.imageURL)
        return { Theme::serif(18), 22, 5 };
    return { Theme::font(QStringLiteral("DieGrotesk-B-Bold"), 15), 18, 3 };
}

QFont MosaicTile::feedFont()
{
    static const QFont font = Theme::ui(11.5, QFont::Medium);
    return font;
}

double MosaicTile::textTop(const std::optional<ShowcaseTile>& tile, double width)
{
    return tile && tile->imageURL ? mosaicPlaceholderPicture(width) : 0;
}

double MosaicTile::height(const std::optional<ShowcaseTile>& tile, double width, int index)
{
    const double picture = mosaicPlaceholderPicture(width);
    if (!tile) {
        // Placeholders repeat four heights by index; at width 232 they are 215, 132, 235 and 108.
        // The index must not be negative.
        const double heights[] = { picture + 76, 132, picture + 96, 108 };
        return heights[index % 4];
    }
    const TitleStyle style = titleStyle(*tile);
    const double top = tile->imageURL ? picture + padding + faviconSize + 8 : titleTop;
    QTextLayout layout(tile->title, style.font);
    const size_t lines = mosaicLayTitle(layout, width - 2 * padding, style.lines).lines.size();
    return top + double(lines) * style.lineHeight + padding + 2;
}

void MosaicTile::drawText(QPainter& painter, const ShowcaseTile& tile, double width, bool dark)
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (tile.feedTitle && !tile.feedTitle->isEmpty()) {
        const QFontMetricsF metrics(feedFont());
        const double lineHeight = std::ceil(metrics.height());
        // Centred on the favicon's height. The name starts at 36, to the right of the icon, and
        // ends 14 before the card's right edge.
        const QRectF frame(36, padding + (faviconSize - lineHeight) / 2, width - 50, lineHeight);
        painter.setFont(feedFont());
        painter.setPen(Theme::gray(11).resolve(dark));
        painter.drawText(frame, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            metrics.elidedText(*tile.feedTitle, Qt::ElideRight, frame.width()));
    }

    const TitleStyle style = titleStyle(tile);
    const double titleWidth = width - 2 * padding;
    QTextLayout layout(tile.title, style.font);
    const MosaicTitleLines laid = mosaicLayTitle(layout, titleWidth, style.lines);
    painter.setFont(style.font);
    painter.setPen(Theme::gray(12).resolve(dark));
    const QFontMetricsF metrics(style.font);
    for (size_t index = 0; index < laid.lines.size(); ++index) {
        const QTextLine& line = laid.lines[index];
        // Centres the font's ascent and descent within the fixed line height. With a line of 22,
        // an ascent of 16 and a descent of 4, the baseline lies 17 below the line's top, leaving 1
        // free above and below.
        const double baseline = titleTop + double(index) * style.lineHeight + (style.lineHeight + metrics.ascent() - metrics.descent()) / 2;
        const bool last = index + 1 == laid.lines.size();
        // The text is taken from this line's start to the end of the title, so the elision has
        // more than one line to cut from. The appended ellipsis marks the cut even if that rest
        // happens to fit the width.
        if (last && laid.cut) {
            // The last visible line of a longer title ends with an ellipsis.
            const QString rest = tile.title.mid(line.textStart()).simplified() + QChar(0x2026);
            painter.drawText(QPointF(padding, baseline), metrics.elidedText(rest, Qt::ElideRight, titleWidth));
        } else {
            painter.drawText(QPointF(padding, baseline), tile.title.mid(line.textStart(), line.textLength()).trimmed());
        }
    }
}
