/*
 * Paints rounded grey blocks in the shape of the content being loaded. blocks() picks a layout
 * function by style and collects rectangles for the given size; paintEvent() works them out afresh
 * at each repaint, so a resize needs no extra step. The channel and front page layouts both build
 * on story(), and their row steps rely on its height of 176.
 */
#include "UI/Foundation/LoadingSkeletonView.h"

#include "Support/ArticleCardLayout.h"
#include "Support/Theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {
constexpr double imageAspect = 1.91;
constexpr double blockRadius = 4;

QString accessibleLabel(LoadingSkeletonView::Style style)
{
    switch (style) {
    case LoadingSkeletonView::Style::search:
        return QStringLiteral("Loading results…");
    case LoadingSkeletonView::Style::article:
        return QStringLiteral("Loading article…");
    case LoadingSkeletonView::Style::channel:
    case LoadingSkeletonView::Style::frontPage:
        break;
    }
    return QStringLiteral("Loading articles…");
}

// One article's text: source icon and name, two headline lines, two excerpt lines, date.
void story(QList<QRectF>& blocks, double x, double y, double w)
{
    blocks.append({ x, y, 16, 16 });
    // The name is at most 100 wide and shrinks with the column. The floor of 1 keeps the rectangle
    // from turning inverted: at w = 20, w - 24 is -4.
    blocks.append({ x + 24, y + 2, std::max(std::min(w - 24, 100.0), 1.0), 12 });
    blocks.append({ x, y + 34, std::max(0.94 * w, 1.0), 22 });
    blocks.append({ x, y + 64, std::max(0.72 * w, 1.0), 22 });
    blocks.append({ x, y + 108, std::max(w, 1.0), 12 });
    blocks.append({ x, y + 130, std::max(0.9 * w, 1.0), 12 });
    // This block ends at y + 176; a change here must be carried into the steps of channel() and
    // frontPage().
    blocks.append({ x, y + 164, std::max(std::min(w, 112.0), 1.0), 12 });
}

void searchRow(QList<QRectF>& blocks, double w)
{
    // Both values are widths: x for a full text line, y for a shorter one. At w = 400 the line is
    // 268 wide and ends at 280, which leaves 24 before the picture at 304.
    const double x = std::max(w - 132, 1.0);
    const double y = std::max(0.8 * x, 1.0);
    blocks.append({ 12, 14, 16, 16 });
    blocks.append({ 34, 16, 84, 12 });
    blocks.append({ 12, 42, y, 16 });
    blocks.append({ 12, 74, x, 12 });
    blocks.append({ 12, 94, y, 12 });
    blocks.append({ 12, 124, 112, 12 });
    blocks.append({ w - 96, 38, 84, 84 });
}

void article(QList<QRectF>& blocks, double w, double h)
{
    // The column is centred and at most 588 wide: w = 1000 gives a margin of 171 + 35 = 206.
    // Narrow views keep a margin of 51.
    const double m = std::max((w - 658) / 2, 16.0) + 35;
    const double c = std::max(w - 2 * m, 1.0);
    blocks.append({ m, 42, 16, 16 });
    blocks.append({ m + 24, 44, std::max(std::min(c - 24, 120.0), 1.0), 12 });
    blocks.append({ m, 82, std::max(0.94 * c, 1.0), 32 });
    blocks.append({ m, 126, std::max(0.72 * c, 1.0), 32 });
    blocks.append({ m, 182, std::min(c, 180.0), 12 });
    // Each paragraph is 98 high with 46 below it. One that starts above the bottom edge may run
    // past it.
    for (double y = 236; y < h; y += 144) {
        blocks.append({ m, y, c, 14 });
        blocks.append({ m, y + 28, c, 14 });
        blocks.append({ m, y + 56, c, 14 });
        blocks.append({ m, y + 84, std::max(0.68 * c, 1.0), 14 });
    }
}

void channel(QList<QRectF>& blocks, double w, double h)
{
    const ArticleCardLayout layout(w, true, 1);
    for (double y = 24; y < h;) {
        const double x = layout.isStacked ? layout.margin : w - layout.margin - layout.imageWidth;
        blocks.append({ x, y, std::max(layout.imageWidth, 1.0), layout.imageHeight });
        const double top = layout.isStacked ? y + layout.imageHeight + 16 : y;
        story(blocks, layout.margin, top, layout.readableWidth);
        // The next card starts 50 below whichever ends lower, text or image. Stacked at y = 24
        // with an image 200 high, the text starts at 240 and ends at 416, so the next y is 466.
        y = std::max(top + 176, y + layout.imageHeight) + 50;
    }
}

void frontPage(QList<QRectF>& blocks, double w, double h)
{
    const double margin = std::max(w < 600 ? 20.0 : 36.0, (w - 1120) / 2);
    const double c = std::max(w - 2 * margin, 1.0);
    const double j = (c - 32) * 0.6;
    // At the threshold of 768 the lead column gets 441.6 and the side column 294.4, with 32
    // between them.
    const bool wide = c >= 768;

    const double leadWidth = wide ? j : c;
    const double leadImageHeight = leadWidth / imageAspect;
    blocks.append({ margin, 24, std::max(leadWidth, 1.0), leadImageHeight });
    story(blocks, margin, leadImageHeight + 48, leadWidth);
    if (wide) {
        for (const double y : { 28.0, 236.0, 444.0 })
            story(blocks, margin + j + 32, y, c - j - 32);
    }

    const int columns = c >= 512 ? 2 : 1;
    const double cellWidth = (c - (columns - 1) * 32) / columns;
    const double cellImageHeight = cellWidth / imageAspect;
    double y = leadImageHeight + 248;
    // The third side story ends at 444 + 176 = 620, so the grid must start below it. Content is at
    // most 1120 wide, where the lead alone would give only about 590.
    if (wide)
        y = std::max(y, 652.0);
    // A row is the image, a gap of 24, the text of 176 and 48 of space before the next row.
    for (; y < h; y += cellImageHeight + 248) {
        for (int i = 0; i < columns; ++i) {
            const double x = margin + i * (cellWidth + 32);
            blocks.append({ x, y, std::max(cellWidth, 1.0), cellImageHeight });
            story(blocks, x, y + cellImageHeight + 24, cellWidth);
        }
    }
}
} // namespace

LoadingSkeletonView::LoadingSkeletonView(Style style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
{
    setAccessibleName(accessibleLabel(style));
}

QList<QRectF> LoadingSkeletonView::blocks(Style style, QSizeF size)
{
    QList<QRectF> result;
    // Without a width there is nothing to lay out, and the floors of 1 would still produce
    // slivers.
    if (size.width() <= 0)
        return result;
    switch (style) {
    case Style::search:
        searchRow(result, size.width());
        break;
    case Style::article:
        article(result, size.width(), size.height());
        break;
    case Style::channel:
        channel(result, size.width(), size.height());
        break;
    case Style::frontPage:
        frontPage(result, size.width(), size.height());
        break;
    }
    return result;
}

void LoadingSkeletonView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (paintsBackground(m_style))
        painter.fillRect(event->rect(), Theme::appBackground().resolve(palette()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::gray(3).resolve(palette()));
    for (const QRectF& block : blocks(m_style, size())) {
        // Layouts may reach past the bottom edge, and a partial repaint needs only the blocks it
        // touches.
        if (block.intersects(event->rect()))
            painter.drawRoundedRect(block, blockRadius, blockRadius);
    }
}
