/*
 * Turns one article and a row width into the geometry of a list row, and paints its laid-out text.
 * The constructor works from top to bottom: it places the image slot, then the feed line,
 * headline, excerpt and date, with each block starting where the one above ended, and takes the
 * row's height from whichever ends lower, text or image. Text goes through layoutText, which
 * separates search matches from the words as bare ranges; draw later adds colours from the
 * palette, so a change of appearance needs no new layout.
 */
#include "UI/Articles/ItemRowLayout.h"

#include "Networking/FeedItem.h"
#include "Support/ArticleCardLayout.h"
#include "Support/DateText.h"
#include "Support/HTMLText.h"
#include "Support/SearchText.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace {

constexpr double rowTop = 24;
constexpr double rowTextGap = 16;
constexpr double rowFeedLineHeight = 21;
constexpr double rowBottomPadding = 25;

} // namespace

QString ItemRowLayout::excerptSource(const FeedItem& item)
{
    // An empty snippet counts as none, so the row falls back to an excerpt of its content, or of
    // its description when it has no content.
    if (item.searchSnippet && !item.searchSnippet->isEmpty())
        return *item.searchSnippet;
    return HTMLText::excerpt(item.content.value_or(item.description.value_or(QString())), excerptLimit);
}

ItemRowLayout::Text ItemRowLayout::layoutText(const QString& source, bool marked, const QFont& font,
    double lineHeight, double width, QPointF origin, int maxLines, Alignment alignment)
{
    ItemRowLayout::Text text;
    QString plain;
    if (marked) {
        for (const SearchText::Part& part : SearchText::parts(source)) {
            if (part.marked && !part.text.isEmpty()) {
                QTextLayout::FormatRange range;
                // The range is taken before the part is appended, so the length of the plain text
                // so far is its start. With "The " followed by a marked "cat", the range starts at
                // 4 and is 3 long.
                range.start = int(plain.size());
                range.length = int(part.text.size());
                text.marks.push_back(range);
            }
            plain += part.text;
        }
    } else {
        plain = source;
    }
    // The frame is set before the early return: blank text keeps its origin and width with a
    // height of 0 and no layout, so the block below moves up into its place.
    text.frame = QRectF(origin, QSizeF(width, 0));
    if (plain.trimmed().isEmpty())
        return text;
    auto layout = std::make_shared<QTextLayout>(plain, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    // A text layout aligns left whatever the direction it finds: right-to-left text is set right.
    if (alignment == Alignment::byDirection && plain.isRightToLeft())
        option.setAlignment(Qt::AlignRight);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    double y = 0;
    // Text left over after the last permitted line gets no line and is not drawn; no ellipsis is
    // added here, which is why the feed name is elided before it comes in.
    for (int lines = 0; maxLines == 0 || lines < maxLines; ++lines) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        y += lineHeight;
    }
    layout->endLayout();
    text.layout = std::move(layout);
    // Rounded up to whole units: three excerpt lines of 22.75 make 68.25, so the frame is 69 high.
    text.frame.setHeight(std::ceil(y));
    return text;
}

void ItemRowLayout::draw(QPainter& painter, const Text& text, QPointF offset, const QColor& color,
    const QPalette& palette)
{
    if (!text.layout)
        return;
    QVector<QTextLayout::FormatRange> marks;
    // Works on a copy of the range, so the shared layout never holds colours of one palette.
    for (QTextLayout::FormatRange range : text.marks) {
        range.format.setBackground(Theme::readerHighlight().resolve(palette));
        range.format.setForeground(Theme::gray(12).resolve(palette));
        marks.append(range);
    }
    painter.setPen(color);
    text.layout->draw(&painter, offset + text.frame.topLeft(), marks);
}

QFont ItemRowLayout::headlineFont()
{
    static const QFont font = AntialiasedLabel::smoothed(Theme::font(QStringLiteral("DieGrotesk-B-Bold"), headlineSize));
    return font;
}

QFont ItemRowLayout::excerptFont()
{
    static const QFont font = AntialiasedLabel::smoothed(Theme::serif(excerptSize));
    return font;
}

QFont ItemRowLayout::metaFont()
{
    static const QFont font = AntialiasedLabel::smoothed(Theme::ui(metaSize));
    return font;
}

bool ItemRowLayout::acceptsArtwork(QSize pixels, double width)
{
    // Measured against the slot the row would have with an image. Both sides must pass both tests:
    // 400 by 199 is refused whatever the slot.
    const ArticleCardLayout slot(width, true, 1);
    return pixels.width() >= minimumImageWidth && pixels.height() >= minimumImageHeight
        && pixels.width() >= slot.imageWidth && pixels.height() >= slot.imageHeight;
}

ItemRowLayout::ItemRowLayout(const FeedItem& item, double rowWidth, bool withImage, const std::optional<QString>& excerptText)
    : width(rowWidth)
    , hasImage(withImage)
{
    const ArticleCardLayout card(width, hasImage, 1);
    if (hasImage) {
        // A stacked image starts at the left margin with the text below it; otherwise it sits
        // against the right margin, beside the text.
        const double x = card.isStacked ? card.margin : width - card.margin - card.imageWidth;
        thumbnail = QRectF(x, rowTop, card.imageWidth, card.imageHeight);
    }
    // Below a stacked image 200 high, the text starts at 200 + 24 + 16 = 240; in other rows it
    // starts at 24.
    const double y0 = hasImage && card.isStacked ? card.imageHeight + rowTop + rowTextGap : rowTop;
    favicon = QRectF(card.margin + 2, y0 + 2.5, 16, 16);
    // The 22 is the name's indent past the favicon, which ends at 18 and leaves a gap of 4. The
    // lower bound keeps the width positive in very narrow rows.
    const double feedWidth = std::max(card.textWidth - 22, 1.0);
    feedText = QFontMetricsF(metaFont()).elidedText(item.feedTitle.value_or(QStringLiteral("Feed")), Qt::ElideRight, feedWidth);
    feedName = layoutText(feedText, false, metaFont(), rowFeedLineHeight, feedWidth, QPointF(card.margin + 22, y0), 1,
        Alignment::leading);

    const bool marked = item.titleHighlight.has_value() || item.searchSnippet.has_value();
    // The feed line takes 21 of these 29, leaving 8 above the headline.
    double y = y0 + 29;
    headline = layoutText(item.titleHighlight.value_or(item.title), marked, headlineFont(), headlineLineHeight,
        card.readableWidth, QPointF(card.margin, y));
    y += headline.frame.height();
    excerpt = layoutText(excerptText ? *excerptText : excerptSource(item), marked, excerptFont(), excerptLineHeight, card.readableWidth,
        QPointF(card.margin, y));
    y += excerpt.frame.height();

    dateText = DateText::publicationDate(item.publishedAt ? item.publishedAt : item.createdAt);
    double textBottom = y;
    // The gap of 12 belongs to the date: without one, the row ends right after the excerpt and its
    // bottom padding.
    if (!dateText.isEmpty()) {
        y += 12;
        date = layoutText(dateText, false, metaFont(), rowFeedLineHeight, card.textWidth, QPointF(card.margin, y), 1,
            Alignment::leading);
        textBottom = y + rowFeedLineHeight;
    }
    // A stacked image is already counted in the text's start. One beside the text can reach lower:
    // 120 high, it ends at 144, so with text ending at 130 the row is 144 + 25 = 169 high.
    const double imageBottom = hasImage && !card.isStacked ? card.imageHeight + rowTop : 0;
    height = std::ceil(std::max(textBottom, imageBottom) + rowBottomPadding);
    separator = QRectF(card.margin, height - 1, card.contentWidth, 1);
}
