/*
 * Finds the segment that holds the given time, measures how far through it the time lies, eases
 * that share unless the track is linear, and blends the values of the two keys.
 */
#include "UI/Collections/KeyframeTrack.h"

#include "UI/Foundation/MotionCurve.h"

#include <QtGlobal>
#include <algorithm>

KeyframeTrack::KeyframeTrack(std::vector<double> values, std::vector<double> times, bool linear)
    : m_values(std::move(values))
    , m_times(std::move(times))
    , m_linear(linear)
{
    Q_ASSERT(!m_values.empty() && m_values.size() == m_times.size());
}

double KeyframeTrack::valueAt(double seconds) const
{
    if (seconds <= m_times.front())
        return m_values.front();
    if (seconds >= m_times.back())
        return m_values.back();
    // Both ends have returned already, so a key lies on either side; with times 0, 2, 4 and
    // `seconds` 2, `end` is 2, `start` 1 and the progress 0.
    const auto next = std::upper_bound(m_times.begin(), m_times.end(), seconds);
    const size_t end = size_t(next - m_times.begin());
    const size_t start = end - 1;
    const double span = m_times[end] - m_times[start];
    double progress = span > 0 ? (seconds - m_times[start]) / span : 1.0;
    if (!m_linear) {
        static const QEasingCurve curve = MotionCurve::standard();
        progress = curve.valueForProgress(progress);
    }
    return m_values[start] + (m_values[end] - m_values[start]) * progress;
}
