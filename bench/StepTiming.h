#pragma once

#include "ThreadCpuTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>

// The milliseconds of `step` and of the event-loop turns that follow it (a view lays out its
// rows on one turn and repaints on the next): all of them, and of the longest single one its
// time and, of any, the most CPU time the GUI thread used. With `settled`, the turns go on
// until it holds before the last four, for work spread over many turns.
struct Timing {
    double totalMs = 0;
    double longestStepMs = 0;
    double longestWorkMs = 0;
};

template <class Step, class Settled>
inline Timing timed(Step step, Settled settled)
{
    Timing timing;
    QElapsedTimer clock;
    clock.start();
    const auto measured = [&](auto work) {
        const qint64 startNs = clock.nsecsElapsed();
        const qint64 cpuNs = threadCpuNs();
        work();
        timing.longestStepMs = std::max(timing.longestStepMs, double(clock.nsecsElapsed() - startNs) / 1e6);
        timing.longestWorkMs = std::max(timing.longestWorkMs, double(threadCpuNs() - cpuNs) / 1e6);
    };
    measured(step);
    while (!settled())
        measured([] { QApplication::processEvents(); });
    for (int turn = 0; turn < 4; ++turn)
        measured([] { QApplication::processEvents(); });
    timing.totalMs = double(clock.nsecsElapsed()) / 1e6;
    return timing;
}

template <class Step>
inline Timing timed(Step step)
{
    return timed(step, [] { return true; });
}
