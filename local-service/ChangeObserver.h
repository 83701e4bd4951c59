#pragma once

#include <QMutex>
#include <functional>

// The function a store calls after each change of what it keeps. Safe to use from any thread;
// the function runs on the thread that made the change, outside the store's lock.
class ChangeObserver {
public:
    void set(std::function<void()> observer);
    void notify() const;

private:
    mutable QMutex m_mutex;
    std::function<void()> m_observer;
};
