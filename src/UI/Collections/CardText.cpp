#include "UI/Collections/CardText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>

CardText::CardText(QString text, Style style)
    : m_text(std::move(text))
    , m_style(std::move(style))
{
}

qreal CardText::arrange(qreal width)
{
    width = std::max<qreal>(width, 1);
    m_width = width;
    m_lastLine.clear();
    m_elided = false;
    m_lineCount = 0;
    if (m_text.isEmpty()) {
        m_height = 0;
        return 0;
    }
    // The layout is made on the first arrangement: a long collection makes many texts it lays
    // out only when they come near the screen.
    if (!m_layout) {
        // Line feeds in the text are forced breaks of the layout.
        QString laidOut = m_text;
        laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
        m_layout = std::make_unique<QTextLayout>(laidOut, m_style.font);
        QTextOption option(m_style.alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        m_layout->setCacheEnabled(true);
        m_lead = (m_style.lineHeight - QFontMetricsF(m_style.font).height()) / 2;
    }
    m_layout->beginLayout();
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, m_lineCount * m_style.lineHeight + m_lead));
        ++m_lineCount;
        if (m_style.maxLines > 0 && m_lineCount == m_style.maxLines) {
            const int end = line.textStart() + line.textLength();
            if (end < m_text.size()) {
                // The rest of the text does not fit: the last line ends in an ellipsis.
                m_elided = true;
                const QString rest = m_layout->text().mid(line.textStart()).simplified();
                m_lastLine = QFontMetricsF(m_style.font).elidedText(rest, Qt::ElideRight, width);
            }
            break;
        }
    }
    m_layout->endLayout();
    m_height = std::ceil(m_lineCount * m_style.lineHeight);
    return m_height;
}

void CardText::paint(QPainter& painter, const QPalette& palette) const
{
    if (m_lineCount == 0)
        return;
    painter.setPen(m_style.color.resolve(palette));
    painter.setFont(m_style.font);
    const int drawn = m_elided ? m_lineCount - 1 : m_lineCount;
    for (int index = 0; index < drawn; ++index)
        m_layout->lineAt(index).draw(&painter, m_position);
    if (!m_elided)
        return;
    const QRectF box(m_position.x(), m_position.y() + (m_lineCount - 1) * m_style.lineHeight, m_width,
        m_style.lineHeight);
    painter.drawText(box, int(m_style.alignment | Qt::AlignVCenter) | Qt::TextSingleLine, m_lastLine);
}
