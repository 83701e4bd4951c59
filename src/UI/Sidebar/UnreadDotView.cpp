/*
 * Fills the widget's rectangle with an antialiased ellipse, a circle when the widget is square;
 * setting the colour it already has schedules no repaint.
 */
#include "UI/Sidebar/UnreadDotView.h"

#include <QPainter>

UnreadDotView::UnreadDotView(QWidget* parent)
    : QWidget(parent)
{
}

void UnreadDotView::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void UnreadDotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}
