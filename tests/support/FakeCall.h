#pragma once

#include <QCoro/QCoroTask>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace testing_support {

// One member of a faked service role: notes the arguments of every call and answers through
// `answer`, a function that returns the member's task (see `returning` and `throwing`). A call
// without an answer fails with std::logic_error, so that an unexpected call shows.
template <class R, class... Args>
class FakeCall {
public:
    using Answer = std::function<QCoro::Task<R>(Args...)>;

    Answer answer;
    std::vector<std::tuple<Args...>> calls;

    QCoro::Task<R> operator()(Args... args)
    {
        calls.emplace_back(args...);
        if (!answer)
            throw std::logic_error("a faked service call has no answer");
        if constexpr (std::is_void_v<R>)
            co_await answer(std::move(args)...);
        else
            co_return co_await answer(std::move(args)...);
    }
};

// An answer that returns `value` whatever the arguments.
template <class R>
auto returning(R value)
{
    // Returns a copy each time: GCC 12 would move a capture named alone in co_return.
    return [value = std::move(value)](auto&&...) -> QCoro::Task<R> { co_return R(value); };
}

// An answer that completes without a value.
inline auto succeeding()
{
    return [](auto&&...) -> QCoro::Task<void> { co_return; };
}

// An answer that throws `error`.
template <class R, class E>
auto throwing(E error)
{
    return [error = std::move(error)](auto&&...) -> QCoro::Task<R> {
        throw error;
        if constexpr (std::is_void_v<R>)
            co_return;
        else
            co_return R();
    };
}

} // namespace testing_support
