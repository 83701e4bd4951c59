#include "UI/Reader/HighlightAnnotationOverlayView.h"

#include <QCursor>

HighlightAnnotationOverlayView::HighlightAnnotationOverlayView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

std::optional<QPointF> HighlightAnnotationOverlayView::pointerLocation() const
{
    const QPoint point = mapFromGlobal(QCursor::pos());
    if (!rect().contains(point))
        return std::nullopt;
    return QPointF(point);
}
