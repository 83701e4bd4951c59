#include "UI/Reader/HighlightAnnotationOverlayView.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QRegion>
#include <QSinglePointEvent>

HighlightAnnotationOverlayView::HighlightAnnotationOverlayView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    updateHitArea();
    // The page below receives the pointer's movements; watching them application-wide is
    // how the overlay sees them without standing in their way.
    qApp->installEventFilter(this);
}

HighlightAnnotationOverlayView::~HighlightAnnotationOverlayView()
{
    qApp->removeEventFilter(this);
}

std::optional<QPointF> HighlightAnnotationOverlayView::pointerLocation() const
{
    if (!isVisible() || !window()->isActiveWindow())
        return std::nullopt;
    const QPointF point = mapFromGlobal(QCursor::pos());
    return QRectF(rect()).contains(point) ? std::optional(point) : std::nullopt;
}

bool HighlightAnnotationOverlayView::eventFilter(QObject* watched, QEvent* event)
{
    // Every object of the application passes here, the web engine's own too, whose classes carry
    // no type information: `watched` is only compared, never called or cast.
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Enter: {
        if (!event->isSinglePointEvent())
            break;
        const QPointF global = static_cast<QSinglePointEvent*>(event)->globalPosition();
        const QWidget* under = QApplication::widgetAt(global.toPoint());
        if (under && under->window() == window())
            pointerAt(global);
        break;
    }
    case QEvent::Leave:
        if (watched == window())
            pointerGone();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (children().contains(watched))
            updateHitArea();
        break;
    default:
        break;
    }
    return false;
}

void HighlightAnnotationOverlayView::pointerAt(QPointF global)
{
    const QPointF point = mapFromGlobal(global);
    if (!isVisible() || !QRectF(rect()).contains(point)) {
        pointerGone();
        return;
    }
    m_inside = true;
    // One movement reaches several widgets as it propagates; report it once.
    if (m_lastReported == point)
        return;
    m_lastReported = point;
    if (onPointerMoved)
        onPointerMoved(point);
}

void HighlightAnnotationOverlayView::pointerGone()
{
    if (!m_inside)
        return;
    m_inside = false;
    m_lastReported.reset();
    if (onPointerMoved)
        onPointerMoved(std::nullopt);
}

void HighlightAnnotationOverlayView::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    if (event->added() || event->removed())
        updateHitArea();
}

// Only the shown controls take clicks; an overlay without them lets everything through.
void HighlightAnnotationOverlayView::updateHitArea()
{
    QRegion controls;
    for (QObject* child : children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control && !control->isHidden())
            controls += control->geometry();
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, controls.isEmpty());
    if (controls.isEmpty())
        clearMask();
    else
        setMask(controls);
}
