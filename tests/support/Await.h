#pragma once

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace testing_support {

struct AwaitTimeout : std::runtime_error {
    AwaitTimeout() : std::runtime_error("the task did not finish in time") { }
};

namespace detail {
// Shared with the capturing coroutine, which outlives a wait that timed out: its task may still
// end later, during some other test's event processing.
template <typename T>
struct Outcome {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
};

template <>
struct Outcome<void> {
    std::exception_ptr error;
    bool done = false;
};

template <typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->result.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

template <typename T>
std::shared_ptr<Outcome<T>> run(QCoro::Task<T> task, int timeoutMs)
{
    auto outcome = std::make_shared<Outcome<T>>();
    auto runner = capture(std::move(task), outcome);
    QElapsedTimer clock;
    clock.start();
    while (!outcome->done) {
        if (clock.elapsed() > timeoutMs)
            throw AwaitTimeout();
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return outcome;
}
} // namespace detail

// Runs the event loop until `task` ends; returns its value or rethrows its exception.
template <typename T>
T await(QCoro::Task<T> task, int timeoutMs = 20000)
{
    return std::move(*detail::run(std::move(task), timeoutMs)->result);
}

inline void await(QCoro::Task<void> task, int timeoutMs = 20000)
{
    detail::run(std::move(task), timeoutMs);
}

// Runs the event loop until `condition()` holds; false on time-out.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace testing_support
