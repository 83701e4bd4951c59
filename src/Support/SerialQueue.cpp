#include "Support/SerialQueue.h"

SerialQueue::SerialQueue(const QString& label)
{
    // One thread, and the pool runs work of equal priority in the order it was started.
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(label);
}

SerialQueue::~SerialQueue()
{
    m_pool.waitForDone();
}

void SerialQueue::post(std::function<void()> work)
{
    enqueued();
    m_pool.start([this, work = std::move(work)] {
        std::unique_lock running(m_running);
        work();
        running.unlock();
        finished();
    });
}

void SerialQueue::drain()
{
    waitForTurn();
}

void SerialQueue::enqueued()
{
    const std::lock_guard count(m_countLock);
    ++m_queued;
}

void SerialQueue::finished()
{
    const std::lock_guard count(m_countLock);
    if (--m_queued == 0)
        m_idle.notify_all();
}

std::unique_lock<std::mutex> SerialQueue::waitForTurn()
{
    std::unique_lock count(m_countLock);
    m_idle.wait(count, [this] { return m_queued == 0; });
    // Nothing runs now, and nothing new is queued while the count is held.
    return std::unique_lock(m_running);
}
