/*
 * Keeps one replaceable callback under a mutex and calls a copy after unlocking, so the callback
 * may itself call set.
 */
#include "ChangeObserver.h"

void ChangeObserver::set(std::function<void()> observer)
{
    const QMutexLocker lock(&m_mutex);
    m_observer = std::move(observer);
}

void ChangeObserver::notify() const
{
    std::function<void()> observer;
    {
        const QMutexLocker lock(&m_mutex);
        observer = m_observer;
    }
    if (observer)
        observer();
}
