#include "UI/Foundation/TextBlock.h"

#include "Support/BalancedHeadlineLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <optional>

namespace {

// The glyphs of a laid-out line of `text`, moved so that the left end of its baseline is at
// (0, 0). Spaces the line starts with are left of that point, as they are not drawn.
QList<QGlyphRun> glyphsOf(const QTextLine& line, const QString& text)
{
    const qsizetype end = line.textStart() + line.textLength();
    qsizetype first = line.textStart();
    while (first < end && text.at(first).isSpace())
        ++first;
    // Asked only when there are such spaces: a cursor's place costs a pass over the line.
    const double lead = first > line.textStart() && first < end
        ? std::max(line.cursorToX(int(first)) - line.cursorToX(line.textStart()), 0.0)
        : 0;
    const QPointF start(line.naturalTextRect().left() + lead, line.y() + line.ascent());
    QList<QGlyphRun> runs = line.glyphRuns();
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position -= start;
        run.setPositions(positions);
    }
    return runs;
}

} // namespace

void TextBlock::reset(const QString& text, const QFont& font, double lineHeight)
{
    m_text = text;
    m_lines.clear();
    const QFontMetricsF metrics(font);
    m_lineHeight = lineHeight > 0 ? lineHeight : metrics.height();
    // Each line sits in the middle of its fixed height.
    m_baseline = (m_lineHeight - metrics.height()) / 2 + metrics.ascent();
}

void TextBlock::keepLines(const QTextLayout& layout, int count)
{
    for (int index = 0; index < count; ++index) {
        const QTextLine line = layout.lineAt(index);
        m_lines.push_back({ layout.text().mid(line.textStart(), line.textLength()).trimmed(), line.naturalTextWidth(),
            glyphsOf(line, layout.text()) });
    }
}

void TextBlock::setText(const QString& text, const QFont& font, double width, Options options)
{
    reset(text, font, options.lineHeight);
    if (text.isEmpty())
        return;

    // The same wrapping as the balanced headline measures with, so both agree on the lines.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // The glyphs shaped for wrapping are kept past endLayout() and read from there.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    int kept = 0;
    std::optional<QString> elided;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        const bool last = options.maxLines > 0 && kept + 1 == options.maxLines;
        if (last && line.textStart() + line.textLength() < text.size()) {
            elided = QFontMetricsF(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        ++kept;
    }
    layout.endLayout();
    keepLines(layout, kept);
    if (elided) {
        // The last line as it is drawn, shaped on its own; a line given no width takes all.
        QTextLayout ending(*elided, font);
        ending.setCacheEnabled(true);
        ending.beginLayout();
        ending.createLine();
        ending.endLayout();
        keepLines(ending, 1);
    }
}

double TextBlock::setBalancedText(const QString& text, const QFont& font, double width, double lineHeight)
{
    reset(text, font, lineHeight);
    if (text.isEmpty())
        return std::max(width, 1.0);
    QTextLayout layout(text, font);
    const double balanced = BalancedHeadlineLayout::size(layout, width).width();
    keepLines(layout, layout.lineCount());
    return balanced;
}

std::vector<QString> TextBlock::lines() const
{
    std::vector<QString> result;
    for (const Line& line : m_lines)
        result.push_back(line.text);
    return result;
}

double TextBlock::naturalWidth() const
{
    double widest = 0;
    for (const Line& line : m_lines)
        widest = std::max(widest, line.width);
    return widest;
}

void TextBlock::paint(QPainter& painter, const QRectF& frame, const QColor& color, Qt::Alignment alignment) const
{
    if (m_lines.empty())
        return;
    painter.save();
    painter.setPen(color);
    double top = frame.top();
    for (const Line& line : m_lines) {
        double x = frame.left();
        if (alignment & Qt::AlignRight)
            x = frame.right() - line.width;
        else if (alignment & Qt::AlignHCenter)
            x = frame.left() + (frame.width() - line.width) / 2;
        for (const QGlyphRun& run : line.glyphs)
            painter.drawGlyphRun(QPointF(x, top + m_baseline), run);
        top += m_lineHeight;
    }
    painter.restore();
}
