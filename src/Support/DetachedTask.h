#pragma once

#include <QCoro/QCoroTask>

namespace detail {
template <class T>
QCoro::Task<void> runDroppingOutcome(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}
} // namespace detail

// Runs `task` to its end with nobody awaiting it; its result and any failure are dropped, so
// that nothing escapes into the event loop.
template <class T>
void detach(QCoro::Task<T> task)
{
    detail::runDroppingOutcome(std::move(task));
}
