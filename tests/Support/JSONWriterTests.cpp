/*
 * Checks the JSON that the object and array writers produce, byte for byte, and that the parser
 * and reader get the same values back. Members are added one at a time, nested writers are added
 * like any other value, and toJson gives compact text in the order of the calls. Values that
 * cannot be written, such as NaN or an invalid date, are refused by add itself, before toJson is
 * called.
 */
#include "Support/JSONEncodeError.h"
#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(JSONObjectWriter, KeepsInsertionOrderAndLeavesAbsentOptionalsOut)
{
    JSONObjectWriter nested;
    nested.add(QStringLiteral("z"), true);
    JSONArrayWriter list;
    list.append(QStringLiteral("x"));
    list.append(qint64(2));
    list.appendNull();
    list.append(nested);

    JSONObjectWriter w;
    w.add(QStringLiteral("id"), std::numeric_limits<qint64>::max());
    w.add(QStringLiteral("b"), false);
    // Three different cases: an empty optional writes no member at all, an optional holding 0
    // writes 0, and addNull writes an explicit null.
    w.addOptional(QStringLiteral("absent"), std::optional<QString>());
    w.addOptional(QStringLiteral("present"), std::optional<qint64>(0));
    w.addNull(QStringLiteral("nothing"));
    w.add(QStringLiteral("a"), nested);
    w.add(QStringLiteral("list"), list);
    // An empty vector still writes its member, as []; only an empty optional leaves it out.
    w.addArray(QStringLiteral("ids"), std::vector<qint64> {});
    w.addArray(QStringLiteral("names"), std::vector<QString> { QStringLiteral("n") });
    w.add(QStringLiteral("small"), -9);
    EXPECT_EQ(w.toJson(),
        QByteArray(R"({"id":9223372036854775807,"b":false,"present":0,"nothing":null,"a":{"z":true},)"
                   R"("list":["x",2,null,{"z":true}],"ids":[],"names":["n"],"small":-9})"));
    EXPECT_EQ(JSONObjectWriter().toJson(), QByteArray("{}"));
    EXPECT_EQ(JSONArrayWriter().toJson(), QByteArray("[]"));
}

TEST(JSONObjectWriter, EscapesStrings)
{
    struct Case {
        QString text;
        QByteArray json;
    };
    for (const Case& c : {
             Case { QStringLiteral("plain"), "\"plain\"" },
             Case { QStringLiteral("a\"b\\c"), R"("a\"b\\c")" },
             Case { QStringLiteral("https://x.example/a"), R"("https:\/\/x.example\/a")" },
             Case { QStringLiteral("\b\f\n\r\t"), R"("\b\f\n\r\t")" },
             Case { QString(QChar(0x01)) + QChar(0x1F), R"("\u0001\u001f")" },
             Case { QStringLiteral("é😀\u2028"), "\"é😀\u2028\"" },
         }) {
        JSONArrayWriter w;
        w.append(c.text);
        EXPECT_EQ(w.toJson(), '[' + c.json + ']');
        EXPECT_EQ(JSONValue::parse(w.toJson()).elements().front().toString(), c.text);
    }
}

TEST(JSONObjectWriter, WritesDoublesInShortestRoundTripForm)
{
    struct Case {
        double value;
        QByteArray json;
    };
    // Shortest means the fewest digits that read back as the same double, so 0.1 stays 0.1. A
    // whole value such as 1.0 loses its fraction and is written as 1.
    for (const Case& c : { Case { 1.0, "1" }, Case { 0.1, "0.1" }, Case { -2.5, "-2.5" },
             Case { 1e21, "1e+21" }, Case { 123456789.125, "123456789.125" },
             Case { 5e-324, "5e-324" } }) {
        JSONArrayWriter w;
        w.append(c.value);
        EXPECT_EQ(w.toJson(), '[' + c.json + ']') << c.value;
        // Compared exactly, not within a tolerance, because the round trip has to return the same
        // double.
        EXPECT_EQ(JSONValue::parse(w.toJson()).elements().front().toDouble(), c.value);
    }
    // JSON has no spelling for infinity or NaN.
    for (const double bad : { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() }) {
        JSONObjectWriter w;
        EXPECT_THROW(w.add(QStringLiteral("x"), bad), JSONEncodeError);
    }
}

TEST(JSONObjectWriter, DatesRoundTripThroughTheDefaultReader)
{
    // The second date lies before 2001 and is written as a negative number, -31622400.001, whose
    // milliseconds must survive as well.
    for (const QDateTime& date : { QDateTime(QDate(2024, 3, 5), QTime(10, 40, 30, 123), Qt::UTC),
             QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
             QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC) }) {
        JSONObjectWriter w;
        w.add(QStringLiteral("d"), date);
        EXPECT_EQ(JSONObjectReader::fromBytes(w.toJson()).date(QStringLiteral("d")), date) << w.toJson().toStdString();
    }
    JSONObjectWriter w;
    EXPECT_THROW(w.add(QStringLiteral("d"), QDateTime()), JSONEncodeError);
}

} // namespace
