#include "Reader/ReaderTextFormat.h"

#include "Reader/ReaderTextStyle.h"
#include "Support/BundledFonts.h"
#include "Support/Theme.h"

#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <vector>

namespace {

// Where each gray role puts its colour.
struct GrayRole {
    int role;
    int property;
};
constexpr GrayRole grayRoles[] = {
    { ReaderTextProperty::foregroundGray, QTextFormat::ForegroundBrush },
    { ReaderTextProperty::underlineGray, QTextFormat::TextUnderlineColor },
    { ReaderTextProperty::bottomBorderGray, QTextFormat::TableCellBottomBorderBrush },
};

QVariant grayValue(int property, int step, const QPalette& palette)
{
    const QColor color = Theme::gray(step).resolve(palette);
    return property == QTextFormat::TextUnderlineColor ? QVariant(color) : QVariant(QBrush(color));
}

// Gives every gray role of `format` its colour for `palette`; whether a colour changed.
bool applyGrays(QTextFormat& format, const QPalette& palette)
{
    bool changed = false;
    for (const GrayRole& gray : grayRoles) {
        const QVariant step = format.property(gray.role);
        if (!step.isValid())
            continue;
        const QVariant value = grayValue(gray.property, step.toInt(), palette);
        if (format.property(gray.property) != value) {
            format.setProperty(gray.property, value);
            changed = true;
        }
    }
    return changed;
}

void recolorCells(QTextFrame& frame, const QPalette& palette)
{
    for (QTextFrame* child : frame.childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    QTextTableCell cell = table->cellAt(row, column);
                    // A merged cell is coloured once, at its first row and column.
                    if (cell.row() != row || cell.column() != column)
                        continue;
                    QTextTableCellFormat format = cell.format().toTableCellFormat();
                    if (applyGrays(format, palette))
                        cell.setFormat(format);
                }
            }
        }
        recolorCells(*child, palette);
    }
}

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

} // namespace

QTextBlockFormat ReaderTextFormat::paragraphOf(qreal firstLine, qreal head, qreal tail, qreal lineHeight,
    qreal before, qreal after)
{
    QTextBlockFormat paragraph;
    paragraph.setLeftMargin(head);
    paragraph.setRightMargin(-tail);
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
    paragraph.setTextIndent(firstLine - headIndent(paragraph));
}

void ReaderTextFormat::setTabAtHeadIndent(QTextBlockFormat& paragraph)
{
    // Qt measures tab stops from where the line starts, the first line's indent. In right-to-left
    // text it swaps left and right tabs, so the tab that stops after the marker is a right tab.
    const bool rightToLeft = paragraph.layoutDirection() == Qt::RightToLeft;
    paragraph.setTabPositions({ QTextOption::Tab(-paragraph.textIndent(),
        rightToLeft ? QTextOption::RightTab : QTextOption::LeftTab) });
}

qreal ReaderTextFormat::firstLineIndent(const QTextBlockFormat& paragraph)
{
    return headIndent(paragraph) + paragraph.textIndent();
}

void ReaderTextFormat::setLink(QTextCharFormat& character, const QUrl& link, const QPalette& palette)
{
    character.setAnchor(true);
    character.setAnchorHref(link.toString(QUrl::FullyEncoded));
    character.setFontUnderline(true);
    setGray(character, ReaderTextProperty::underlineGray, 8, palette);
}

void ReaderTextFormat::setGray(QTextFormat& format, int role, int step, const QPalette& palette)
{
    format.setProperty(role, step);
    applyGrays(format, palette);
}

ReaderTextFormat::Recolored ReaderTextFormat::recolor(QTextDocument& text, const QPalette& palette, int from, int characters)
{
    // The runs are found first and coloured after: colouring one may merge it with its
    // neighbours, which changes the fragments a walk stands on (never the positions).
    struct Run {
        int start;
        int end;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    int colored = 0;
    QTextBlock block = text.findBlock(from);
    for (; block.isValid() && colored < characters; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (applyGrays(format, palette)) {
                runs.push_back({ fragment.position(), fragment.position() + fragment.length(), std::move(format) });
                colored += fragment.length();
            }
        }
    }
    QTextCursor cursor(&text);
    // One edit: the layout hears of one change, not of one per run.
    cursor.beginEditBlock();
    for (const Run& run : runs) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
    if (!block.isValid())
        recolorCells(*text.rootFrame(), palette);
    cursor.endEditBlock();
    return { block.isValid() ? block.position() : text.characterCount(), colored };
}

ReaderTextFormat ReaderTextFormat::of(const ReaderTextStyle& style, const QPalette& palette)
{
    ReaderTextFormat format;
    QFont font = BundledFonts::forScript(readerFont(style), style.script);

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
    if (style.depth > 0) {
        setFirstLineIndent(paragraph, indent - 20);
        setTabAtHeadIndent(paragraph);
    }
    if (style.tableDepth > 0) {
        // The cell's padding stands for the column's inset; a list keeps its own indent.
        const qreal inCell = listIndent * style.depth;
        paragraph.setLeftMargin(style.rightToLeft ? 0 : inCell);
        paragraph.setRightMargin(style.rightToLeft ? inCell : 0);
        paragraph.setTextIndent(0);
        if (style.depth > 0) {
            setFirstLineIndent(paragraph, inCell - 20);
            setTabAtHeadIndent(paragraph);
        }
        setLineHeight(paragraph, 1.5 * style.size);
        paragraph.setBottomMargin(0);
    }

    QTextCharFormat& character = format.character;
    setGray(character, ReaderTextProperty::foregroundGray, style.caption ? 11 : 12, palette);
    if (style.wideCaption) {
        paragraph.setLeftMargin(0);
        paragraph.setRightMargin(0);
        paragraph.setTextIndent(0);
    }
    if (style.caption) {
        // The lines of one caption stay together; the caption's last paragraph gets the
        // space below it (captionSpacingAfter).
        paragraph.setBottomMargin(captionLineSpacing);
        font.setLetterSpacing(QFont::AbsoluteSpacing, -0.42);
        character.setProperty(ReaderTextProperty::unspoken, true);
    }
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
    if (style.wideCaption)
        return 28 + 14;
    const qreal after = paragraphSpacingAfter(style);
    return style.figureHasCaption ? after + 14 : after;
}

qreal ReaderTextFormat::headIndent(const QTextBlockFormat& paragraph)
{
    return paragraph.layoutDirection() == Qt::RightToLeft ? paragraph.rightMargin() : paragraph.leftMargin();
}
