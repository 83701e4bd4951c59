#pragma once

#include <QCoro/QCoroTask>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// Lets the starter of some asynchronous work abandon it: the work looks at the token at its
// suspension points and ends early once it is cancelled. Copies share one flag; a token made
// with the default constructor is its own fresh flag, never cancelled unless asked to.
class CancellationToken {
public:
    CancellationToken();

    // Idempotent; wakes every sleep waiting on the token.
    void cancel() const;
    bool isCancelled() const;
    // Throws CancelledError once cancelled.
    void throwIfCancelled() const;
    // Runs `callback` when the token is cancelled, or at once when it already is.
    void whenCancelled(std::function<void()> callback) const;

    // Waits `duration` on the event loop; throws CancelledError at once when the token is or
    // becomes cancelled.
    QCoro::Task<void> sleep(std::chrono::milliseconds duration) const;

private:
    struct State {
        bool cancelled = false;
        std::vector<std::function<void()>> onCancel;
    };
    std::shared_ptr<State> m_state;
};
