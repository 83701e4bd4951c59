/*
 * Draws a count in black on a yellow rounded shape. Measuring and painting share font() and
 * text(), so the size hint fits what is drawn, and setCount() refreshes both because a new count
 * can widen the badge.
 */
#include "UI/Collections/HighlightCountBadge.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

HighlightCountBadge::HighlightCountBadge(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HighlightCountBadge::setCount(int count)
{
    m_count = count;
    updateGeometry();
    update();
}

QString HighlightCountBadge::text() const
{
    return m_count >= 100 ? QStringLiteral("99+") : QString::number(m_count);
}

QFont HighlightCountBadge::font() const
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(11);
    font.setWeight(QFont::Medium);
    return font;
}

QSize HighlightCountBadge::sizeHint() const
{
    // Text 15.2 wide gives 16 + 6 = 22. A digit 7 wide gives 13 and is raised to 18, where the
    // corner radius of 9 makes a circle.
    const qreal width = std::ceil(QFontMetricsF(font()).horizontalAdvance(text())) + 6;
    return QSize(int(std::max<qreal>(18, width)), 18);
}

void HighlightCountBadge::paintEvent(QPaintEvent*)
{
    // Counts below one paint nothing, though the size hint keeps its minimum.
    if (m_count < 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, 9, 9);
    painter.fillPath(shape, QColor(0xff, 0xc5, 0x3d));
    // Centred by the ink of the digits, not by the line's ascent and descent.
    QPainterPath glyphs;
    glyphs.addText(0, 0, font(), text());
    const QRectF ink = glyphs.boundingRect();
    painter.translate(bounds.center() - ink.center());
    painter.fillPath(glyphs, Qt::black);
}
