/*
 * Turns an inherited text style into a pair of Qt formats, one for characters and one for the
 * paragraph. The work happens in of(): it picks a font, computes general paragraph metrics, then
 * lets right-to-left text, lists, table cells and captions override them in that order, so a later
 * case wins over an earlier one. The small setters express indents in column terms and convert
 * them to Qt's margin and text indent. Colours are resolved against the palette passed in, so a
 * finished format does not follow a later palette change.
 */
#include "Reader/ReaderTextFormat.h"

#include "Reader/ReaderTextStyle.h"
#include "Support/BundledFonts.h"
#include "Support/Theme.h"

#include <QPalette>
#include <algorithm>

namespace {

// The first matching flag decides: a table header in a social post gets the medium weight, and
// monospaced or heading text ignores bold and italic. Only the last case combines them, for
// example "TiemposText-SemiboldItalic".
QFont readerFont(const ReaderTextStyle& style)
{
    if (style.tableHeader)
        return Theme::ui(style.size, QFont::Medium);
    if (style.social)
        return Theme::ui(style.size);
    if (style.mono)
        return Theme::font(QStringLiteral("GeistMono-Regular"), style.size);
    if (style.heading)
        return Theme::font(QStringLiteral("DieGrotesk-B-Bold"), style.size);
    const QString face = QLatin1String("TiemposText-") + QLatin1String(style.bold ? "Semibold" : "Regular")
        + QLatin1String(style.italic ? "Italic" : "");
    return Theme::font(face, style.size);
}

QColor grayColor(int step, const QPalette& palette)
{
    return Theme::gray(step).resolve(palette);
}

} // namespace

QTextBlockFormat ReaderTextFormat::paragraphOf(qreal firstLine, qreal head, qreal tail, qreal lineHeight,
    qreal before, qreal after)
{
    QTextBlockFormat paragraph;
    paragraph.setLeftMargin(head);
    paragraph.setRightMargin(-tail);
    // Must follow setLeftMargin(), because the indent is computed against the margin already
    // stored.
    setFirstLineIndent(paragraph, firstLine);
    setLineHeight(paragraph, lineHeight);
    paragraph.setTopMargin(before);
    paragraph.setBottomMargin(after);
    return paragraph;
}

void ReaderTextFormat::setLineHeight(QTextBlockFormat& paragraph, qreal lineHeight)
{
    if (lineHeight > 0)
        paragraph.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    else
        paragraph.setLineHeight(0, QTextBlockFormat::SingleHeight);
}

void ReaderTextFormat::setFirstLineIndent(QTextBlockFormat& paragraph, qreal firstLine)
{
    // Qt counts the text indent from the margin, so a first line at 43 with a head indent of 63 is
    // stored as -20. Changing the margin or the layout direction later moves the first line.
    paragraph.setTextIndent(firstLine - headIndent(paragraph));
}

void ReaderTextFormat::setTabAtHeadIndent(QTextBlockFormat& paragraph)
{
    // Qt measures tab stops from where the line starts, the first line's indent. In right-to-left
    // text it swaps left and right tabs, so the tab that stops after the marker is a right tab.
    const bool rightToLeft = paragraph.layoutDirection() == Qt::RightToLeft;
    // A text indent of -20 gives a tab at 20, which is exactly the head indent when measured from
    // the first line's start. The first line's indent must therefore be set before this call.
    paragraph.setTabPositions({ QTextOption::Tab(-paragraph.textIndent(),
        rightToLeft ? QTextOption::RightTab : QTextOption::LeftTab) });
}

qreal ReaderTextFormat::firstLineIndent(const QTextBlockFormat& paragraph)
{
    return headIndent(paragraph) + paragraph.textIndent();
}

// Touches character properties only. ReaderTextFormatCache applies it to a copy of a format built
// without the link, so anything else that of() made depend on the link would be lost there.
void ReaderTextFormat::setLink(QTextCharFormat& character, const QUrl& link, const QPalette& palette)
{
    character.setAnchor(true);
    character.setAnchorHref(link.toString(QUrl::FullyEncoded));
    character.setFontUnderline(true);
    character.setUnderlineColor(grayColor(8, palette));
}

ReaderTextFormat ReaderTextFormat::of(const ReaderTextStyle& style, const QPalette& palette)
{
    ReaderTextFormat format;
    QFont font = BundledFonts::forScript(readerFont(style), style.script);

    // A quotation that is also preformatted is indented once, not twice. A quotation at list depth
    // 2 starts at 35 + 56 + 14 = 105.
    const qreal indent = columnInset + listIndent * style.depth + ((style.quote || style.pre) ? blockIndent : 0);
    const qreal lineHeight = style.size * (style.heading ? 1.25 : 1.625);
    const qreal before = style.heading ? 1.3 * style.size : 0;
    // Code keeps its lines together; the block as a whole stands off (the renderer adds it).
    const qreal after = style.pre ? 0 : paragraphSpacingAfter(style);
    QTextBlockFormat& paragraph = format.paragraph;
    paragraph = paragraphOf(indent, indent, -columnInset, lineHeight, before, after);
    if (style.rightToLeft) {
        // Qt's margins are absolute: the head indent goes to the right edge, and the first
        // line's indent and the tab stops are counted from there.
        paragraph.setLayoutDirection(Qt::RightToLeft);
        paragraph.setLeftMargin(columnInset);
        paragraph.setRightMargin(indent);
    }
    // Runs after the margins were swapped for right-to-left text, since both calls read the indent
    // on the side where lines start. The marker hangs 20 points before the item's text.
    if (style.depth > 0) {
        setFirstLineIndent(paragraph, indent - 20);
        setTabAtHeadIndent(paragraph);
    }
    // Cells bring their own padding-free metrics, so the column's insets are dropped. A list
    // item's tab stop, set above from the hanging indent, stays at 20.
    if (style.tableDepth > 0) {
        paragraph.setLeftMargin(0);
        paragraph.setRightMargin(0);
        paragraph.setTextIndent(0);
        setLineHeight(paragraph, 1.5 * style.size);
        paragraph.setBottomMargin(0);
    }

    QTextCharFormat& character = format.character;
    character.setForeground(grayColor(style.caption ? 11 : 12, palette));
    if (style.wideCaption) {
        paragraph.setLeftMargin(0);
        paragraph.setRightMargin(0);
        paragraph.setTextIndent(0);
    }
    // Comes after the table case, so a caption inside a cell still gets its bottom margin.
    if (style.caption) {
        // The lines of one caption stay together; the caption's last paragraph gets the
        // space below it (captionSpacingAfter).
        paragraph.setBottomMargin(captionLineSpacing);
        font.setLetterSpacing(QFont::AbsoluteSpacing, -0.42);
        character.setProperty(ReaderTextProperty::unspoken, true);
    }
    // Writes all font properties, underline and strike-out included, so it has to precede the
    // link, underline and strike settings below, which it would reset. Letter spacing must already
    // be on the font.
    character.setFont(font, QTextCharFormat::FontPropertiesAll);
    if (style.link)
        setLink(character, *style.link, palette);
    if (style.underline)
        character.setFontUnderline(true);
    if (style.strike)
        character.setFontStrikeOut(true);
    if (style.quoteID)
        character.setProperty(ReaderTextProperty::quote, *style.quoteID);
    if (style.codeID)
        character.setProperty(ReaderTextProperty::codeBlock, *style.codeID);
    // Qt takes the offset as a share of the font's height.
    if (style.baseline != 0)
        character.setBaselineOffset(100 * style.baseline / std::max<qreal>(style.size, 1));
    return format;
}

qreal ReaderTextFormat::paragraphSpacingAfter(const ReaderTextStyle& style)
{
    return (style.heading || style.depth > 0) ? 7 : 14;
}

qreal ReaderTextFormat::captionSpacingAfter(const ReaderTextStyle& style)
{
    // The wide caption's space is a fixed 42, whatever the list depth. Otherwise a captioned
    // figure gets 14 + 14 = 28, or 7 + 14 = 21 inside a list.
    if (style.wideCaption)
        return 28 + 14;
    const qreal after = paragraphSpacingAfter(style);
    return style.figureHasCaption ? after + 14 : after;
}

qreal ReaderTextFormat::headIndent(const QTextBlockFormat& paragraph)
{
    return paragraph.layoutDirection() == Qt::RightToLeft ? paragraph.rightMargin() : paragraph.leftMargin();
}
