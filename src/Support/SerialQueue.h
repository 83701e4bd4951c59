#pragma once

#include "Support/RunInBackground.h"

#include <QString>
#include <QThreadPool>
#include <condition_variable>
#include <functional>
#include <mutex>

// Runs its work one piece at a time, in the order it was queued: writes are queued and return
// at once on one worker thread, reads wait for their turn. Stands in for a serial dispatch
// queue.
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

    // Runs `work` once everything queued before it has run, and returns its result. It runs
    // on the caller's thread, which waits anyway: handing it to the worker would only add the
    // worker's wake-up (or start) to the wait.
    template <typename Work>
    std::invoke_result_t<Work> sync(Work work)
    {
        const std::unique_lock turn = waitForTurn();
        return work();
    }

    // Queues `work`; a coroutine that co_awaits the result resumes on its own thread.
    template <typename Work>
    QFuture<std::invoke_result_t<Work>> async(Work work)
    {
        enqueued();
        return runInBackground(m_pool, [this, work = std::move(work)]() mutable {
            std::unique_lock running(m_running);
            auto result = work();
            running.unlock();
            finished();
            return result;
        });
    }

    // Blocks until everything queued so far has run.
    void drain();

private:
    void enqueued();
    void finished();
    // Waits until nothing queued is left to run; the lock returned keeps work queued later
    // from starting while it is held.
    std::unique_lock<std::mutex> waitForTurn();

    // Held by whatever runs the queue's work, so no two pieces ever overlap.
    std::mutex m_running;
    std::mutex m_countLock;
    std::condition_variable m_idle;
    int m_queued = 0; // queued and not yet finished, under m_countLock
    QThreadPool m_pool; // last: its destruction waits for the work, which uses the members above
};
