/*
 * Checks TextBlock against the same result reached another way. For painting, a block is drawn
 * once by its own paint and once line by line as plain text, and the two images must be equal. For
 * balanced headlines, a second block is set with setText at the width that setBalancedText
 * returned, and lines and measures must agree. In both, text, font and width are set first, and
 * the lines are read or painted from that layout.
 */
#include "UI/Foundation/TextBlock.h"

#include "Support/BalancedHeadlineLayout.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Lies inside the 360 by 200 image with room on all sides, so glyphs that reach a little past the
// frame are still compared and not cut off.
const QRectF frame(20, 10, 300, 180);

// Both pictures come from the same format, size and white ground, so that equality can be exact,
// down to the smoothing of the glyphs.
QImage drawn(const std::function<void(QPainter&)>& paint)
{
    QImage image(360, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// The lines as text drawn one by one where the block says they go: the painting from the
// glyphs shaped at layout time must land on the same pixels.
QImage drawnAsText(const TextBlock& block, const QFont& font, Qt::Alignment alignment)
{
    return drawn([&](QPainter& painter) {
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Holds the baseline, not the top: half the spare line height goes above the text, then
        // the ascent. With a line height of 21, a font height of 17 and an ascent of 13, the first
        // baseline is 10 + 2 + 13 = 25 and the next 46.
        double top = frame.top() + (block.lineHeight() - metrics.height()) / 2 + metrics.ascent();
        for (const QString& line : block.lines()) {
            const double width = metrics.horizontalAdvance(line);
            double x = frame.left();
            if (alignment & Qt::AlignRight)
                x = frame.right() - width;
            else if (alignment & Qt::AlignHCenter)
                x = frame.left() + (frame.width() - width) / 2;
            painter.drawText(QPointF(x, top), line);
            top += block.lineHeight();
        }
    });
}

TEST(TextBlock, PaintsItsLinesWhereTheTextOfEachLineWouldBeDrawn)
{
    const QFont font = AntialiasedLabel::smoothed(Theme::serif(14));
    struct Case {
        const char* name;
        QString text;
        double width;
        TextBlock::Options options;
        Qt::Alignment alignment;
        int lines;
    };
    const QString sentence = QStringLiteral("The volunteers finished the last lamp on Tuesday and the town came out to see it lit");
    const Case cases[] = {
        { "wrapped", sentence, 160, { .lineHeight = 21 }, Qt::AlignLeft, 4 },
        { "right", QStringLiteral("May 4, 2026"), 300, {}, Qt::AlignRight, 1 },
        { "centred", QStringLiteral("Centred words"), 300, {}, Qt::AlignHCenter, 1 },
        { "leading spaces", QStringLiteral("   Indented start of the story"), 300, {}, Qt::AlignLeft, 1 },
        { "elided", sentence, 160, { .lineHeight = 20, .maxLines = 2 }, Qt::AlignLeft, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBlock block;
        block.setText(c.text, font, c.width, c.options);
        // Makes sure the case tests what it is named for: at width 160 the sentence takes 4 lines,
        // so a limit of 2 really cuts it.
        ASSERT_EQ(block.lineCount(), c.lines);
        const QImage painted = drawn([&](QPainter& painter) { block.paint(painter, frame, Qt::black, c.alignment); });
        EXPECT_EQ(painted, drawnAsText(block, font, c.alignment));
    }
}

// The balanced headline's lines come from the layout that found its width: they must be the
// lines the text makes at that width, whichever way the width was found.
TEST(TextBlock, ABalancedHeadlineHasTheLinesOfItsWidth)
{
    const QFont font = AntialiasedLabel::smoothed(Theme::font(QStringLiteral("DieGrotesk-B-Bold"), 21));
    const QString headline = QStringLiteral("A long headline that wraps onto a second line with only a word or two");
    struct Case {
        const char* name;
        QString text;
        double width;
    };
    const Case cases[] = {
        { "one line", QStringLiteral("Short"), 460 },
        { "two lines", headline, 460 },
        { "a width between pixels", headline, 459.5 },
        { "many lines", headline, 120 },
        { "a word wider than the column", QStringLiteral("Unbelievablylongwordthatcannotfit in a narrow column"), 90 },
        { "more than six lines", QString(QStringLiteral("word ")).repeated(60), 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBlock balanced;
        const double width = balanced.setBalancedText(c.text, font, c.width, 26);
        // Compared exactly, since this width is what the plain block is wrapped at next; a
        // slightly different one could break a line elsewhere.
        EXPECT_EQ(width, BalancedHeadlineLayout::size(c.text, font, c.width).width());
        TextBlock plain;
        plain.setText(c.text, font, width, { .lineHeight = 26 });
        EXPECT_EQ(balanced.lines(), plain.lines());
        EXPECT_EQ(balanced.naturalWidth(), plain.naturalWidth());
        EXPECT_EQ(balanced.height(), plain.height());
    }
}

} // namespace
