#pragma once

#include "Support/AppError.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QPromise>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

namespace testing_support {

// Answers of a faked service call that the test gives later, in any order: every call waits
// until the test answers it with a value or an error, and resumes on a later turn of the event
// loop, as a network answer would. Unanswered calls fail with CancelledError when this dies.
template <class R>
class HeldAnswers {
public:
    HeldAnswers() = default;
    HeldAnswers(const HeldAnswers&) = delete;
    HeldAnswers& operator=(const HeldAnswers&) = delete;
    ~HeldAnswers() { cancelPending(); }

    // A new call that waits for its answer.
    QCoro::Task<R> next()
    {
        auto promise = std::make_shared<QPromise<R>>();
        promise->start();
        m_calls.push_back(promise);
        return wait(promise->future());
    }

    // An answer function for FakeCall: every call waits.
    auto answerer()
    {
        return [this](auto&&...) { return next(); };
    }

    size_t count() const { return m_calls.size(); }
    size_t pendingCount() const
    {
        size_t pending = 0;
        for (const auto& call : m_calls)
            pending += call->future().isFinished() ? 0 : 1;
        return pending;
    }

    template <class Value = R>
    void succeed(size_t index, Value value)
    {
        auto& promise = unanswered(index);
        promise.addResult(std::move(value));
        promise.finish();
    }
    void succeed(size_t index)
    {
        static_assert(std::is_void_v<R>);
        unanswered(index).finish();
    }
    template <class Error>
    void fail(size_t index, Error error)
    {
        auto& promise = unanswered(index);
        promise.setException(std::make_exception_ptr(std::move(error)));
        promise.finish();
    }
    void cancelPending()
    {
        for (size_t i = 0; i < m_calls.size(); ++i) {
            if (!m_calls[i]->future().isFinished())
                fail(i, CancelledError());
        }
    }

private:
    static QCoro::Task<R> wait(QFuture<R> future)
    {
        if constexpr (std::is_void_v<R>)
            co_await future;
        else
            co_return co_await future;
    }

    QPromise<R>& unanswered(size_t index)
    {
        if (index >= m_calls.size() || m_calls[index]->future().isFinished())
            throw std::logic_error("no such unanswered call");
        return *m_calls[index];
    }

    std::vector<std::shared_ptr<QPromise<R>>> m_calls;
};

} // namespace testing_support
