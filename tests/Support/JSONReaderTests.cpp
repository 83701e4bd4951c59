/*
 * Checks how typed accessors read the members of a JSON object: what they return for present,
 * missing, null and duplicate members, and which key path an error carries. The tests parse short
 * literals into readers, call accessors and compare the result or the thrown JSONDecodeError. On a
 * missing or null member the plain accessors throw, the optional ones come back empty and those
 * with a default return it, but a value of the wrong type fails in all three families. Dates go
 * through a decoder, which by default counts seconds from the start of 2001 in UTC.
 */
#include "Support/JSONDecodeError.h"
#include "Support/JSONReader.h"
#include "Support/ReferenceDate.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

JSONObjectReader reader(const char* json)
{
    return JSONObjectReader::fromBytes(QByteArray(json));
}

using Accessor = std::function<void(const JSONObjectReader&)>;

struct WrongTypeCase {
    const char* value; // the JSON value of member "v"
    // Only labels failure messages; the call under test is the one in read.
    const char* accessor;
    Accessor read;
};

// Stands at namespace scope so that the lambdas in the table can use it without a capture. It has
// to match the member name spelled in the JSON texts.
const QString v = QStringLiteral("v");

// A present value of another type fails in every accessor family, with the key path.
TEST(JSONObjectReader, WrongTypeThrowsNamingTheKeyPath)
{
    // A default does not hide a wrong type: string with a fallback still throws on []. For int64
    // the spelling counts, not the value, so 7.0 and 1e2 fail although both are whole, and
    // 9223372036854775808 fails for being one past the largest 64-bit integer.
    for (const WrongTypeCase& c : {
        WrongTypeCase { "7", "string", [](const auto& r) { r.string(v); } },
        WrongTypeCase { "true", "string", [](const auto& r) { r.optionalString(v); } },
        WrongTypeCase { "[]", "string", [](const auto& r) { r.string(v, QString()); } },
        WrongTypeCase { "\"7\"", "int64", [](const auto& r) { r.int64(v); } },
        WrongTypeCase { "7.0", "int64", [](const auto& r) { r.int64(v); } },
        WrongTypeCase { "1e2", "int64", [](const auto& r) { r.optionalInt64(v); } },
        WrongTypeCase { "7.5", "int64", [](const auto& r) { r.int64(v, 0); } },
        WrongTypeCase { "9223372036854775808", "int64", [](const auto& r) { r.int64(v); } },
        WrongTypeCase { "-9223372036854775809", "int64", [](const auto& r) { r.int64(v); } },
        WrongTypeCase { "true", "int64", [](const auto& r) { r.int64(v); } },
        WrongTypeCase { "\"1.5\"", "number", [](const auto& r) { r.number(v); } },
        WrongTypeCase { "false", "number", [](const auto& r) { r.optionalNumber(v); } },
        WrongTypeCase { "1", "boolean", [](const auto& r) { r.boolean(v); } },
        WrongTypeCase { "\"true\"", "boolean", [](const auto& r) { r.boolean(v, false); } },
        WrongTypeCase { "0", "boolean", [](const auto& r) { r.optionalBoolean(v); } },
        WrongTypeCase { "[]", "object", [](const auto& r) { r.object(v); } },
        WrongTypeCase { "\"{}\"", "object", [](const auto& r) { r.optionalObject(v); } },
        WrongTypeCase { "\"2024-01-01\"", "date", [](const auto& r) { r.date(v); } },
        WrongTypeCase { "{}", "array", [](const auto& r) { r.array(v, &JSONElement::string); } },
        WrongTypeCase { "\"a\"", "array", [](const auto& r) { r.arrayOrEmpty(v, &JSONElement::string); } },
        WrongTypeCase { "7", "array", [](const auto& r) { r.optionalArray(v, &JSONElement::int64); } } }) {
        // For the value 7 this builds {"outer":{"v":7}}. Reading through the inner object shows
        // that the path keeps the name of its parent.
        const JSONObjectReader r = JSONObjectReader::fromBytes(QByteArray(R"({"outer":{"v":)") + c.value + "}}")
                                       .object(QStringLiteral("outer"));
        try {
            c.read(r);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would return from
            // the test.
            ADD_FAILURE() << c.accessor << " accepted " << c.value;
        } catch (const JSONDecodeError& error) {
            EXPECT_EQ(error.path(), QStringLiteral("outer.v")) << c.accessor << " " << c.value;
        }
    }
}

TEST(JSONObjectReader, MissingAndNullFollowTheAccessorFamily)
{
    // The accessors in this loop must treat a null member just like an absent one; isNull and
    // contains, checked after it, tell the two apart.
    for (const char* json : { "{}", R"({"v":null})" }) {
        const auto r = reader(json);
        EXPECT_THROW(r.string(v), JSONDecodeError) << json;
        EXPECT_THROW(r.int64(v), JSONDecodeError) << json;
        EXPECT_THROW(r.number(v), JSONDecodeError) << json;
        EXPECT_THROW(r.boolean(v), JSONDecodeError) << json;
        EXPECT_THROW(r.object(v), JSONDecodeError) << json;
        EXPECT_THROW(r.value(v), JSONDecodeError) << json;
        EXPECT_THROW(r.array(v, &JSONElement::string), JSONDecodeError) << json;
        EXPECT_FALSE(r.optionalString(v)) << json;
        EXPECT_FALSE(r.optionalInt64(v)) << json;
        EXPECT_FALSE(r.optionalBoolean(v)) << json;
        EXPECT_FALSE(r.optionalDate(v)) << json;
        EXPECT_FALSE(r.optionalObject(v)) << json;
        EXPECT_FALSE(r.optionalArray(v, &JSONElement::string)) << json;
        EXPECT_EQ(r.string(v, QStringLiteral("Untitled")), QStringLiteral("Untitled")) << json;
        EXPECT_EQ(r.int64(v, 20), 20) << json;
        EXPECT_TRUE(r.boolean(v, true)) << json;
        EXPECT_DOUBLE_EQ(r.number(v, 1.5), 1.5) << json;
        EXPECT_TRUE(r.arrayOrEmpty(v, &JSONElement::int64).empty()) << json;
    }
    EXPECT_TRUE(reader(R"({"v":null})").isNull(v));
    EXPECT_TRUE(reader(R"({"v":null})").contains(v));
    EXPECT_FALSE(reader("{}").isNull(v));
    EXPECT_FALSE(reader("{}").contains(v));
}

TEST(JSONObjectReader, ReadsPresentValuesExactly)
{
    const auto r = reader(R"({"id":9223372036854775807,"neg":-9223372036854775808,"n":7,"f":0.5,
        "s":"","b":false,"o":{"x":1},"ids":[1,2],"names":["a","b"],"v":2})");
    EXPECT_EQ(r.int64(QStringLiteral("id")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(r.int64(QStringLiteral("neg")), std::numeric_limits<qint64>::min());
    // An integer literal is accepted as a number, though a number such as 7.0 is not accepted as
    // an int64.
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("n")), 7.0);
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("f")), 0.5);
    // An empty string is a present value, so the fallback is not used.
    EXPECT_EQ(r.string(QStringLiteral("s"), QStringLiteral("fallback")), QString());
    // An optional holding false equals false while an empty one does not, so this also proves that
    // the member was found.
    EXPECT_EQ(r.optionalBoolean(QStringLiteral("b")), false);
    EXPECT_EQ(r.object(QStringLiteral("o")).int64(QStringLiteral("x")), 1);
    EXPECT_EQ(r.array(QStringLiteral("ids"), &JSONElement::int64), (std::vector<qint64> { 1, 2 }));
    EXPECT_EQ(r.arrayOrEmpty(QStringLiteral("names"), &JSONElement::string),
        (std::vector<QString> { QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_EQ(r.keys().first(), QStringLiteral("id"));
    // Counts the top-level names only; the x inside o is not among them.
    EXPECT_EQ(r.keys().size(), 10);
}

TEST(JSONObjectReader, DuplicateKeysReadTheLastValue)
{
    EXPECT_EQ(reader(R"({"v":"first","v":"last"})").string(v), QStringLiteral("last"));
    // The last value decides even when it is null: the earlier "first" does not show through.
    EXPECT_FALSE(reader(R"({"v":"first","v":null})").optionalString(v));
}

// Members are found whatever order they are read in, again and again, after missing ones,
// and the last of duplicate names counts even when an earlier one was found first.
TEST(JSONObjectReader, FindsMembersInAnyOrderOfReading)
{
    struct Read {
        const char* key;
        // Empty when the object has no such member.
        std::optional<qint64> value;
    };
    struct Case {
        const char* json;
        std::vector<Read> reads;
    };
    // The reads of a case run in the order listed. With {"a":1,"b":2,"a":3}, a must give 3 at
    // once, not the 1 that stands first. With {"o":{"x":1,"x":2},"x":3,"y":4}, x read after y must
    // give 3, not a value from inside o.
    for (const Case& c : {
             Case { R"({"a":1,"b":2,"c":3,"d":4})",
                 { { "a", 1 }, { "b", 2 }, { "c", 3 }, { "d", 4 }, { "a", 1 }, { "d", 4 } } },
             Case { R"({"a":1,"b":2,"c":3,"d":4})", { { "d", 4 }, { "c", 3 }, { "b", 2 }, { "a", 1 } } },
             Case { R"({"a":1,"b":2,"c":3,"d":4})",
                 { { "c", 3 }, { "x", std::nullopt }, { "a", 1 }, { "d", 4 }, { "b", 2 }, { "b", 2 } } },
             Case { R"({"a":1,"b":2,"a":3})", { { "a", 3 }, { "b", 2 }, { "a", 3 } } },
             Case { R"({"b":2,"a":1,"a":3})", { { "b", 2 }, { "a", 3 } } },
             Case { R"({"o":{"x":1,"x":2},"x":3,"y":4})", { { "y", 4 }, { "x", 3 } } },
             Case { R"({})", { { "a", std::nullopt } } } }) {
        // One reader serves all reads of a case, so that an earlier lookup, found or not, gets the
        // chance to disturb a later one.
        const auto r = reader(c.json);
        for (const Read& read : c.reads)
            EXPECT_EQ(r.optionalInt64(QString::fromLatin1(read.key)), read.value) << c.json << " " << read.key;
    }
    // The other way round: inside o the last x is 2, and the outer 3 does not leak in.
    EXPECT_EQ(reader(R"({"o":{"x":1,"x":2},"x":3})").object(QStringLiteral("o")).int64(QStringLiteral("x")), 2);
}

TEST(JSONObjectReader, ArraysDecodeAllOrNothingWithTheElementPath)
{
    struct Entry {
        qint64 id;
        // An element decoder takes a reader for one element and returns the decoded value. It adds
        // no path of its own; the error thrown by int64 already carries the element's index.
        static Entry decode(const JSONObjectReader& r) { return { r.int64(QStringLiteral("id")) }; }
    };
    const auto good = reader(R"({"items":[{"id":1},{"id":2}]})").array(QStringLiteral("items"), &Entry::decode);
    ASSERT_EQ(good.size(), 2u);
    EXPECT_EQ(good[1].id, 2);

    struct Bad {
        const char* json;
        const char* path;
    };
    // The path stops where decoding failed. A second element without an id fails at items[1].id,
    // while 7 or null in its place is no object at all and fails at items[1].
    for (const Bad& bad : { Bad { R"({"items":[{"id":1},{"x":2}]})", "items[1].id" },
             Bad { R"({"items":[{"id":1},7]})", "items[1]" },
             Bad { R"({"items":[{"id":1},null]})", "items[1]" },
             Bad { R"({"items":[{"id":"1"}]})", "items[0].id" } }) {
        try {
            // arrayOrEmpty forgives only a missing or null array. One bad element fails the whole
            // call, so the caller does not get a shortened list.
            reader(bad.json).arrayOrEmpty(QStringLiteral("items"), &Entry::decode);
            FAIL() << bad.json;
        } catch (const JSONDecodeError& error) {
            EXPECT_EQ(error.path(), QString::fromLatin1(bad.path)) << bad.json;
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(bad.path)));
        }
    }
    EXPECT_THROW(reader(R"({"ids":[1,2.5]})").array(QStringLiteral("ids"), &JSONElement::int64), JSONDecodeError);
    // A null element is an error too; it is neither skipped nor turned into an empty string.
    EXPECT_THROW(reader(R"({"names":["a",null]})").array(QStringLiteral("names"), &JSONElement::string), JSONDecodeError);
}

TEST(JSONObjectReader, RefusesNonObjectsAndBadBytes)
{
    // Valid JSON that is not an object fails with the same error type as a truncated text or a
    // second document after the first.
    for (const char* json : { "[]", "\"x\"", "7", "null", "{", "{} {}" })
        EXPECT_THROW(reader(json), JSONDecodeError) << json;
}

TEST(JSONObjectReader, DefaultDatesAreReferenceSecondsInUtc)
{
    const auto r = reader(R"({"d":731328030.123,"z":0})");
    // 731328030 seconds are 8464 days and 38430 seconds. Counted from 1 January 2001 that is 5
    // March 2024 at 10:40:30, and the fraction gives the 123 milliseconds.
    EXPECT_EQ(r.date(QStringLiteral("d")), QDateTime(QDate(2024, 3, 5), QTime(10, 40, 30, 123), Qt::UTC));
    EXPECT_EQ(r.date(QStringLiteral("z")), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
}

TEST(JSONObjectReader, DefaultDatesFarFromNowStopAtTheFourDigitYears)
{
    const QDateTime earliest(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime latest(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    // The seconds are kept as text so that they reach the parser exactly as written. 252423993600
    // is the first second of the year 10000 and is pulled back one millisecond to latest, while
    // 252423993599.999 is latest itself.
    const std::pair<const char*, QDateTime> cases[] = {
        { "1e300", latest },
        { "-1e300", earliest },
        // Large enough that milliseconds since 1970 no longer fit in 64 bits.
        { "9223372036854775", latest },
        { "-9223372036854775", earliest },
        { "252423993599.999", latest },
        { "-63113904000", earliest },
        { "252423993600", latest },
    };
    for (const auto& [seconds, expected] : cases) {
        const QByteArray json = QByteArray("{\"d\":") + seconds + '}';
        const QDateTime date = JSONObjectReader::fromBytes(json).date(QStringLiteral("d"));
        EXPECT_EQ(date, expected) << seconds;
        // Such a date is written back and read again unchanged.
        EXPECT_EQ(ReferenceDate::date(ReferenceDate::seconds(date)), expected) << seconds;
    }
}

TEST(JSONObjectReader, CustomDateDecoderReceivesThePath)
{
    // Static, so that the lambda below can write to it without a capture.
    static QString seenPath;
    const JSONDateDecoder decoder = [](const JSONValue& value, const JSONPath& path) {
        seenPath = path.text();
        return QDateTime::fromSecsSinceEpoch(*value.toInt64(), Qt::UTC);
    };
    // The decoder is handed over once, at the root, and must still be used for an item inside an
    // array inside an object. It reads 60 as seconds since 1970, not since 2001.
    const auto r = JSONObjectReader::fromBytes(R"({"a":{"list":[{"at":60}]}})", decoder);
    const auto dates = r.object(QStringLiteral("a")).array(QStringLiteral("list"),
        [](const JSONObjectReader& item) { return item.date(QStringLiteral("at")); });
    EXPECT_EQ(dates.front().toSecsSinceEpoch(), 60);
    EXPECT_EQ(seenPath, QStringLiteral("a.list[0].at"));
}

} // namespace
