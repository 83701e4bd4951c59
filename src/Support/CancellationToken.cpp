/*
 * Shares a cancelled flag and a list of callbacks among copies of a token. A sleep is a promise
 * that either its timer or a cancellation finishes, whichever comes first.
 */
#include "Support/CancellationToken.h"

#include "Support/AppError.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QTimer>

CancellationToken::CancellationToken()
    : m_state(std::make_shared<State>())
{
}

void CancellationToken::cancel() const
{
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    // The flag is already set and the list detached when callbacks run, so one that registers
    // another callback has it run at once instead of growing the list being walked.
    const std::vector<std::function<void()>> wake = std::exchange(m_state->onCancel, {});
    for (const auto& callback : wake)
        callback();
}

bool CancellationToken::isCancelled() const
{
    return m_state->cancelled;
}

void CancellationToken::throwIfCancelled() const
{
    if (m_state->cancelled)
        throw CancelledError();
}

void CancellationToken::whenCancelled(std::function<void()> callback) const
{
    if (m_state->cancelled)
        callback();
    else
        m_state->onCancel.push_back(std::move(callback));
}

QCoro::Task<void> CancellationToken::sleep(std::chrono::milliseconds duration) const
{
    throwIfCancelled();
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    const QFuture<void> finished = done->future();
    QTimer::singleShot(duration, [done] {
        // The timer and the cancel callback both hold the promise, and the later of the two must
        // find it finished and leave it alone.
        if (!done->future().isFinished())
            done->finish();
    });
    whenCancelled([done] {
        if (done->future().isFinished())
            return;
        done->setException(std::make_exception_ptr(CancelledError()));
        done->finish();
    });
    co_await finished;
}
