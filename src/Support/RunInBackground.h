#pragma once

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <memory>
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
