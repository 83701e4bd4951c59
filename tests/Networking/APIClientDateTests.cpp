/*
 * Pins down which date texts the API client accepts and the UTC instant each one gives. Samples go
 * through two routes, straight into parseDate() and as a member of a JSON object read with
 * decodeDate, and both must agree on acceptance and value. The last test goes one level up and
 * decodes whole feed pages, where a single bad date must fail the payload and name the place it
 * was found.
 */
#include "Networking/APIClient.h"
#include "Networking/APIEnvelope.h"
#include "Networking/FeedItemsPage.h"
#include "Support/JSONDecodeError.h"
#include "Support/JSONWriter.h"

#include <gtest/gtest.h>

namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// `text` as a date member of an answer, read the way the client reads one: in the answer's
// own UTF-8 bytes, or as decoded text when it needs escapes. Either way it must read exactly
// as the text itself does.
std::optional<QDateTime> decodedDate(const QString& text)
{
    JSONObjectWriter json;
    json.add(QStringLiteral("d"), text);
    // A decoding error becomes an empty optional, which is also how parseDate() refuses a text, so
    // the two results can be compared directly.
    try {
        return JSONObjectReader::fromBytes(json.toJson(), &APIClient::decodeDate).date(QStringLiteral("d"));
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

TEST(APIClientParseDate, AcceptsEveryServiceFormInUtc)
{
    struct Case {
        const char* text;
        QDateTime expected;
    };
    // An offset is subtracted to reach UTC: 10:20:30+02:00 is 08:20:30, and 00:30+01:00 falls on
    // the previous day. Digits beyond milliseconds are dropped, so .123456 gives 123 ms, while .5
    // means 500 ms. A bare date is midnight UTC.
    for (const Case& c : {
             Case { "2024-03-05T10:20:30.123Z", utc(2024, 3, 5, 10, 20, 30, 123) },
             Case { "2024-03-05T10:20:30Z", utc(2024, 3, 5, 10, 20, 30) },
             Case { "2024-03-05T10:20:30+02:00", utc(2024, 3, 5, 8, 20, 30) },
             Case { "2024-03-05T01:20:30-05:30", utc(2024, 3, 5, 6, 50, 30) },
             Case { "2024-03-05T10:20:30.123456+00:00", utc(2024, 3, 5, 10, 20, 30, 123) },
             Case { "2024-03-05T10:20:30.5Z", utc(2024, 3, 5, 10, 20, 30, 500) },
             Case { "2024-03-05T00:30:00+01:00", utc(2024, 3, 4, 23, 30) },
             Case { "2024-03-05 10:20:30", utc(2024, 3, 5, 10, 20, 30) },
             Case { "2024-03-05", utc(2024, 3, 5) },
             Case { "2024-02-29", utc(2024, 2, 29) },
             // Before the Unix epoch the milliseconds count down from it.
             Case { "1969-12-31T23:59:59.999Z", utc(1969, 12, 31, 23, 59, 59, 999) },
             Case { "1970-01-01T00:30:00+01:00", utc(1969, 12, 31, 23, 30) },
             Case { "0001-01-01", utc(1, 1, 1) },
         }) {
        const auto parsed = APIClient::parseDate(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch()) << c.text;
        // Checked separately because equal milliseconds say nothing about the zone the value is
        // expressed in.
        EXPECT_EQ(parsed->timeSpec(), Qt::UTC) << c.text;
        EXPECT_EQ(decodedDate(QString::fromLatin1(c.text)), parsed) << c.text;
    }
    // Written with an escape, the same date is read from its decoded text.
    EXPECT_EQ(JSONObjectReader::fromBytes(R"({"d":"\u0032024-03-05T10:20:30Z"})", &APIClient::decodeDate)
                  .date(QStringLiteral("d")),
        utc(2024, 3, 5, 10, 20, 30));
}

TEST(APIClientParseDate, RefusesOtherAndPartialForms)
{
    // The separator decides about the zone: with "T" an offset or capital "Z" is required, with a
    // space neither is allowed. Offsets need their colon, fields their full width and days must
    // exist, so 2023-02-29 fails where 2024-02-29 passes. The last sample has full-width digits,
    // which do not count as ASCII ones.
    for (const char* text : { "", "05/03/2024", "March 5, 2024", "2024-03-05T10:20:30",
             "2024-03-05T10:20", "2024-03-05 10:20", "2024-03", "2024", "2024-3-5",
             " 2024-03-05", "2024-03-05 ", "2024-03-05\n", "2024-02-30", "2023-02-29", "2024-13-01",
             "2024-03-05T24:00:00Z", "2024-03-05T10:60:00Z", "2024-03-05T10:20:30+0200",
             "2024-03-05T10:20:30+02", "2024-03-05T10:20:30.Z", "2024-03-05t10:20:30Z",
             "2024-03-05T10:20:30z", "2024-03-05T10:20:30 Z", "2024-03-05 10:20:30Z",
             "2024-03-05T10:20:30.123", "+2024-03-05", "１２３４-03-05" }) {
        EXPECT_FALSE(APIClient::parseDate(QString::fromUtf8(text))) << text;
        EXPECT_FALSE(decodedDate(QString::fromUtf8(text))) << text;
    }
}

TEST(APIClientDecodeDate, FailsThePayloadWithTheUnrecognizedText)
{
    // The first item is valid, so the reported path must point to index 1 and not merely to the
    // list.
    const QByteArray body = R"({"status":"ok","data":{"items":[{"id":1,"published_at":"2024-03-05"},
        {"id":2,"published_at":"05/03/2024"}]}})";
    try {
        APIEnvelope<FeedItemsPage>::decode(JSONObjectReader::fromBytes(body, &APIClient::decodeDate));
        FAIL() << "decoded";
    } catch (const JSONDecodeError& error) {
        EXPECT_EQ(error.reason(), QStringLiteral("Unrecognized date 05/03/2024"));
        EXPECT_EQ(error.path(), QStringLiteral("data.items[1].published_at"));
    }
    // A number is refused even though it could be read as seconds since the epoch; only text is
    // taken as a date.
    const QByteArray number = R"({"status":"ok","data":{"items":[{"id":1,"created_at":1700000000}]}})";
    EXPECT_THROW(APIEnvelope<FeedItemsPage>::decode(JSONObjectReader::fromBytes(number, &APIClient::decodeDate)),
        JSONDecodeError);

    const QByteArray good = R"({"status":"ok","data":{"items":[{"id":1,"published_at":"2024-03-05T10:20:30+02:00"}]}})";
    const auto page = APIEnvelope<FeedItemsPage>::decode(JSONObjectReader::fromBytes(good, &APIClient::decodeDate)).data;
    EXPECT_EQ(page.items.at(0).publishedAt, utc(2024, 3, 5, 8, 20, 30));
}

} // namespace
