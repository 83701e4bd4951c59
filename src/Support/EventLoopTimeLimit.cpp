#include "Support/EventLoopTimeLimit.h"

#include <algorithm>

namespace {
// How often the loop is looked at: a check later than its step by more than this was held up,
// and only the step is counted.
constexpr std::chrono::milliseconds longestStep { 100 };
} // namespace

EventLoopTimeLimit::EventLoopTimeLimit(std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent)
    , m_limit(limit)
{
    m_check.setSingleShot(true);
    m_check.setTimerType(Qt::PreciseTimer);
    connect(&m_check, &QTimer::timeout, this, &EventLoopTimeLimit::check);
}

void EventLoopTimeLimit::start()
{
    m_counted = std::chrono::milliseconds(0);
    scheduleCheck();
}

void EventLoopTimeLimit::stop()
{
    m_check.stop();
}

void EventLoopTimeLimit::scheduleCheck()
{
    m_step = std::min(longestStep, m_limit - m_counted);
    m_sinceCheck.start();
    m_check.start(m_step);
}

void EventLoopTimeLimit::check()
{
    m_counted += std::min(std::chrono::milliseconds(m_sinceCheck.elapsed()), m_step);
    if (m_counted >= m_limit)
        Q_EMIT expired();
    else
        scheduleCheck();
}
