/*
 * Pins the exact English wording of dates, their conversion to local time and the empty text for
 * an absent date.
 */
#include "Support/DateText.h"

#include <gtest/gtest.h>

namespace {

// Built in local time, so the expected texts hold in any time zone.
TEST(DateText, FormatsInUSEnglish)
{
    const QDateTime afternoon(QDate(2024, 3, 5), QTime(15, 7), Qt::LocalTime);
    // Five past midnight must read 12:05 AM, not 0:05.
    const QDateTime morning(QDate(2024, 11, 25), QTime(0, 5), Qt::LocalTime);
    EXPECT_EQ(DateText::calendarDate(afternoon), QStringLiteral("Mar 5, 2024"));
    EXPECT_EQ(DateText::publicationDate(afternoon), QStringLiteral("Mar 5, 2024 at 3:07 PM"));
    EXPECT_EQ(DateText::publicationDate(morning), QStringLiteral("Nov 25, 2024 at 12:05 AM"));
    EXPECT_EQ(DateText::masthead(afternoon), QStringLiteral("Tuesday, March 5, 2024"));
    EXPECT_EQ(DateText::calendarDate(std::nullopt), QString());
    EXPECT_EQ(DateText::publicationDate(std::nullopt), QString());
}

TEST(DateText, ShowsUtcDatesInTheLocalZone)
{
    // Half past eleven in UTC is already the next day in zones further east, so a skipped
    // conversion would show there.
    const QDateTime utc(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC);
    EXPECT_EQ(DateText::publicationDate(utc), DateText::publicationDate(utc.toLocalTime()));
}

} // namespace
