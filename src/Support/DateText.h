#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The fixed US-English date texts of lists, cards and titles, in the system's time zone.
namespace DateText {
// "Mar 5, 2024"; "" for an absent date.
QString calendarDate(const std::optional<QDateTime>& date);
// "Mar 5, 2024 at 3:07 PM"; "" for an absent date.
QString publicationDate(const std::optional<QDateTime>& date);
// "Tuesday, March 5, 2024".
QString masthead(const QDateTime& date);
}
