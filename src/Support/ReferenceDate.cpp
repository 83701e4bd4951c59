#include "Support/ReferenceDate.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 referenceEpochMs = 978307200000; // 2001-01-01T00:00:00Z
constexpr qint64 earliestMs = -62135596800000;    // 0001-01-01T00:00:00Z
constexpr qint64 latestMs = 253402300799999;      // 9999-12-31T23:59:59.999Z
}

double ReferenceDate::seconds(const QDateTime& date)
{
    // In floating point, so that no date can overflow the subtraction.
    return (double(date.toMSecsSinceEpoch()) - double(referenceEpochMs)) / 1000.0;
}

QDateTime ReferenceDate::date(double seconds)
{
    return secondsAfter(QDateTime::fromMSecsSinceEpoch(referenceEpochMs, Qt::UTC), seconds);
}

QDateTime ReferenceDate::secondsAfter(const QDateTime& start, double seconds)
{
    const qint64 startMs = std::clamp(start.toMSecsSinceEpoch(), earliestMs, latestMs);
    // Clamped before rounding, so the integer conversion and the sum stay in range; fmax
    // sends a NaN to the earliest date.
    const double offsetMs = std::fmin(std::fmax(seconds * 1000.0, double(earliestMs - startMs)), double(latestMs - startMs));
    return QDateTime::fromMSecsSinceEpoch(startMs + std::llround(offsetMs), Qt::UTC);
}
