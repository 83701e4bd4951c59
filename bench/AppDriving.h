#pragma once

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <functional>

// For the processes that drive the application through a benchmark: waits that let the event
// loop run, and lines to the benchmark on standard output.
namespace app_driving {

// Waits until `holds`, looking every few milliseconds; false when `timeoutMs` passed first.
inline QCoro::Task<bool> until(std::function<bool()> holds, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!holds()) {
        if (clock.elapsed() > timeoutMs)
            co_return false;
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }
    co_return true;
}

inline QCoro::Task<void> pause(int milliseconds)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(milliseconds));
}

// One line "name value" for the benchmark.
inline void report(const char* name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

// A line that ends the run: "failed <why>" on standard output, read by the benchmark.
inline void fail(const char* why)
{
    std::printf("failed %s\n", why);
    std::fflush(stdout);
}

} // namespace app_driving
