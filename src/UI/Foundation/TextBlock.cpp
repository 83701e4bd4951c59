#include "UI/Foundation/TextBlock.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

void TextBlock::setText(const QString& text, const QFont& font, double width, Options options)
{
    m_text = text;
    m_font = font;
    m_lines.clear();
    const QFontMetricsF metrics(font);
    m_lineHeight = options.lineHeight > 0 ? options.lineHeight : metrics.height();
    if (text.isEmpty())
        return;

    // The same wrapping as the balanced headline measures with, so both agree on the lines.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        const bool last = options.maxLines > 0 && int(m_lines.size()) + 1 == options.maxLines;
        if (last && line.textStart() + line.textLength() < text.size()) {
            const QString rest = text.mid(line.textStart()).simplified();
            const QString elided = metrics.elidedText(rest, Qt::ElideRight, width);
            m_lines.push_back({ elided, metrics.horizontalAdvance(elided) });
            break;
        }
        m_lines.push_back({ text.mid(line.textStart(), line.textLength()).trimmed(), line.naturalTextWidth() });
    }
    layout.endLayout();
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
    const QFontMetricsF metrics(m_font);
    // Each line sits in the middle of its fixed height.
    const double baseline = (m_lineHeight - metrics.height()) / 2 + metrics.ascent();
    painter.save();
    painter.setFont(m_font);
    painter.setPen(color);
    double top = frame.top();
    for (const Line& line : m_lines) {
        double x = frame.left();
        if (alignment & Qt::AlignRight)
            x = frame.right() - line.width;
        else if (alignment & Qt::AlignHCenter)
            x = frame.left() + (frame.width() - line.width) / 2;
        painter.drawText(QPointF(x, top + baseline), line.text);
        top += m_lineHeight;
    }
    painter.restore();
}
