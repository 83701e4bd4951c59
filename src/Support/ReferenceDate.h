#pragma once

#include <QDateTime>

// The default form of a date in JSON that this program writes for itself: seconds since
// 2001-01-01T00:00:00Z as a number. Millisecond precision survives a round trip.
namespace ReferenceDate {
double seconds(const QDateTime& date);
// Kept within the years 1 to 9999, like secondsAfter().
QDateTime date(double seconds);
// The date `seconds` after `start` (a date within the years 1 to 9999), clamped to those
// years in UTC: counts from files and answers can be absurd, and must neither overflow nor
// turn a far future into the past.
QDateTime secondsAfter(const QDateTime& start, double seconds);
}
