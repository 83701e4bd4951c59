#pragma once

#include <QEasingCurve>

// The one motion curve of the interface: a cubic Bézier through (0.23, 1) and (0.32, 1),
// normally over 0.18 seconds.
namespace MotionCurve {
inline QEasingCurve standard()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.23, 1.0), QPointF(0.32, 1.0), QPointF(1.0, 1.0));
    return curve;
}
} // namespace MotionCurve
