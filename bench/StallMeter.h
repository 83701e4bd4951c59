#pragma once

#include "ThreadCpuTime.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

// The worst gaps of one or more passes.
struct Stalls {
    double longestMs = 0;
    double longestWorkMs = 0;
    void add(const Stalls& other)
    {
        longestMs = std::max(longestMs, other.longestMs);
        longestWorkMs = std::max(longestWorkMs, other.longestWorkMs);
    }
};

// The longest time between two turns of the GUI thread's event loop, measured by a timer that
// asks to run every millisecond; and, of all those gaps, the most CPU time the GUI thread
// itself used in one. A long stall with little work in it is the thread waiting for a CPU,
// which a loaded machine causes; a long one is work done on the GUI thread.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
            const qint64 cpu = threadCpuNs();
            m_longestWork = std::max(m_longestWork, cpu - m_cpu);
            m_cpu = cpu;
        });
        m_clock.start();
        m_cpu = threadCpuNs();
        m_timer.start();
    }
    Stalls stalls() const { return { double(m_longest), double(m_longestWork) / 1e6 }; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_cpu = 0;
    qint64 m_longest = 0;
    qint64 m_longestWork = 0;
};
