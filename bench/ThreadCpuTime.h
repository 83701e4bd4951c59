#pragma once

#include <QtGlobal>
#include <ctime>

// The CPU time the calling thread has used, in nanoseconds. Beside wall-clock times it tells
// work done on the thread from waiting for a CPU, which a loaded machine causes.
inline qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
