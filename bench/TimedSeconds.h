#pragma once

#include <QElapsedTimer>

// The wall-clock seconds that `work` takes.
template <class Work>
double timedSeconds(Work work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e9;
}
