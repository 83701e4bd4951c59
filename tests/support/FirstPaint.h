#pragma once

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace testing_support {

// Calls `seen` at the first paint event of the widgets it is installed on.
struct FirstPaint : QObject {
    explicit FirstPaint(std::function<void()> seen)
        : seen(std::move(seen))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && seen)
            std::exchange(seen, nullptr)();
        return false;
    }
    std::function<void()> seen;
};

} // namespace testing_support
