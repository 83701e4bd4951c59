#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

namespace testing_support {

// Gathers the region of every paint event of the widgets it is installed on, to tell what a
// change repainted.
struct PaintedRegion : QObject {
    QRegion area;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            area += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

} // namespace testing_support
