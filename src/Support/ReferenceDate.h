#pragma once

#include <QDateTime>

// The default form of a date in JSON that this program writes for itself: seconds since
// 2001-01-01T00:00:00Z as a number. Millisecond precision survives a round trip.
namespace ReferenceDate {
double seconds(const QDateTime& date);
QDateTime date(double seconds);
}
