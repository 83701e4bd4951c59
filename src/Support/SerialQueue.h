#pragma once

#include "Support/RunInBackground.h"

#include <QString>
#include <QThreadPool>
#include <functional>
#include <future>

// One worker thread that runs its work in the order it was queued: writes are queued and
// return at once, reads wait for their turn. Stands in for a serial dispatch queue.
class SerialQueue {
public:
    // `label` names the queue in debuggers.
    explicit SerialQueue(const QString& label);
    // Lets everything already queued finish.
    ~SerialQueue();

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Queues `work` and returns at once.
    void post(std::function<void()> work);

    // Queues `work` and blocks the caller until it has run; returns its result.
    template <typename Work>
    std::invoke_result_t<Work> sync(Work work)
    {
        std::packaged_task<std::invoke_result_t<Work>()> task(std::move(work));
        auto result = task.get_future();
        auto shared = std::make_shared<decltype(task)>(std::move(task));
        post([shared] { (*shared)(); });
        return result.get();
    }

    // Queues `work`; a coroutine that co_awaits the result resumes on its own thread.
    template <typename Work>
    QFuture<std::invoke_result_t<Work>> async(Work work)
    {
        return runInBackground(m_pool, std::move(work));
    }

    // Blocks until everything queued so far has run.
    void drain();

private:
    QThreadPool m_pool;
};
