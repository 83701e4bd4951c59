/*
 * Each public function supplies only a pattern; an absent date becomes a null string before any
 * formatting.
 */
#include "Support/DateText.h"

#include <QLocale>

namespace {

QString format(const QDateTime& date, const QString& pattern)
{
    // Naming the locale keeps month and day names in English whatever the system language; it is
    // built once and shared by later calls.
    static const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
    return usEnglish.toString(date.toLocalTime(), pattern);
}

QString formatOptional(const std::optional<QDateTime>& date, const QString& pattern)
{
    return date ? format(*date, pattern) : QString();
}

} // namespace

QString DateText::calendarDate(const std::optional<QDateTime>& date)
{
    return formatOptional(date, QStringLiteral("MMM d, yyyy"));
}

QString DateText::publicationDate(const std::optional<QDateTime>& date)
{
    return formatOptional(date, QStringLiteral("MMM d, yyyy 'at' h:mm AP"));
}

QString DateText::masthead(const QDateTime& date)
{
    return format(date, QStringLiteral("dddd, MMMM d, yyyy"));
}
