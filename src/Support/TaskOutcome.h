#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>

// Awaits `task` and gives its value, or none when it failed: for answers whose failure is
// simply ignored.
template <class T>
QCoro::Task<std::optional<T>> valueOrNone(QCoro::Task<T> task)
{
    try {
        co_return std::optional<T>(co_await std::move(task));
    } catch (...) {
        co_return std::nullopt;
    }
}

// Awaits `task` and gives its failure, or none when it succeeded: for work that has to put
// things right before it passes a failure on.
inline QCoro::Task<std::optional<std::exception_ptr>> failureOf(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        co_return std::optional<std::exception_ptr>(std::current_exception());
    }
    co_return std::nullopt;
}
