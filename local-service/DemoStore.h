#pragma once

#include "ChangeObserver.h"
#include "DemoState.h"

#include <QMutex>
#include <QScopeGuard>
#include <utility>

class QUrl;

// The service's data in memory, behind one lock: routes run on the service's thread while tests
// may look from theirs. Every access runs a function on the state under the lock.
class DemoStore {
public:
    // Replaces the state with the demo data of `folder`; throws DemoDataError.
    void load(const QString& folder, const QUrl& origin, const QString& username);
    // Told of every write, whether or not it succeeded.
    ChangeObserver& changes() { return m_changes; }

    template <class F>
    auto read(F&& function) const
    {
        const QMutexLocker lock(&m_mutex);
        return std::forward<F>(function)(std::as_const(m_state));
    }

    template <class F>
    auto write(F&& function)
    {
        // A write that throws half-way may still have changed the state.
        const auto notify = qScopeGuard([this] { m_changes.notify(); });
        const QMutexLocker lock(&m_mutex);
        return std::forward<F>(function)(m_state);
    }

private:
    mutable QMutex m_mutex;
    DemoState m_state;
    ChangeObserver m_changes;
};
