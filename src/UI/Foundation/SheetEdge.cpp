/*
 * The edge is a child widget stretched over the whole sheet. A filter on the sheet resizes it
 * along with the sheet and raises it again when a child is added, and painting takes the colour
 * from the current palette.
 */
#include "UI/Foundation/SheetEdge.h"

#include "Support/DynamicColor.h"

#include <QEvent>
#include <QPainter>

SheetEdge::SheetEdge(QWidget* sheet)
    : QWidget(sheet)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(sheet->rect());
    sheet->installEventFilter(this);
    raise();
}

QColor SheetEdge::colour(const QPalette& palette)
{
    return DynamicColor::isDark(palette) ? QColor(255, 255, 255, 72) : QColor(Qt::transparent);
}

bool SheetEdge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        case QEvent::ChildAdded:
            // Content added later must not cover the edge.
            raise();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SheetEdge::paintEvent(QPaintEvent*)
{
    const QColor edge = colour(palette());
    if (edge.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setPen(QPen(edge, 1));
    // Half a pixel inwards centres the line on the outermost pixels: on a sheet 100 wide it runs
    // from 0.5 to 99.5, where at 0 half of it would be cut off.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
