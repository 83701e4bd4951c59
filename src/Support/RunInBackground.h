#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Runs `work` on a thread of `pool`; a coroutine that co_awaits the result resumes on its own
// thread once it is there. `work` must not throw. Await the future, never wait on it: waiting
// could run the work on the waiting thread, out of the pool's order.
template <typename Work, typename Result = std::invoke_result_t<Work>>
QFuture<Result> runInBackground(QThreadPool& pool, Work work)
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

// The result of `work` run on a thread of `pool`, for work that may throw: what it throws is
// thrown again here, on the awaiting thread.
template <typename Work, typename Result = std::invoke_result_t<Work>>
QCoro::Task<Result> resultInBackground(QThreadPool& pool, Work work)
{
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    // Named: the compiler destroys a temporary inside a wait twice.
    auto guarded = [work = std::move(work)]() mutable {
        Outcome done;
        try {
            done.value.emplace(work());
        } catch (...) {
            done.error = std::current_exception();
        }
        return done;
    };
    QFuture<Outcome> running = runInBackground(pool, std::move(guarded));
    Outcome outcome = co_await running;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}
