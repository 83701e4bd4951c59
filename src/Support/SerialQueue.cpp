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
    m_pool.start(std::move(work));
}

void SerialQueue::drain()
{
    sync([] { });
}
