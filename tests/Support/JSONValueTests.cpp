/*
 * Checks the JSON parser and the values it returns: number spelling, strings, member lookup,
 * nesting depth and the refusal of malformed input. The tests hand bytes to JSONValue::parse and
 * look into the result through accessors such as elements, members and find, or expect a
 * JSONDecodeError. Numbers are followed in two forms, the exact 64-bit integer and the double.
 * Strictness is part of the contract: a document that is cut short, badly encoded or followed by
 * more text gives an error and no partial value.
 */
#include "Support/JSONDecodeError.h"
#include "Support/JSONValue.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct NumberCase {
    const char* json;
    // True when the literal has neither a fraction nor an exponent, whether or not it fits in 64
    // bits.
    bool integerLiteral;
    // Empty when the literal is not an integer or lies outside the signed 64-bit range.
    std::optional<qint64> exact;
    double value;
};

TEST(JSONValue, KeepsIntegerLiteralsApartFromFractionsAndExponents)
{
    // The two questions are separate: 9223372036854775808 is an integer literal without an exact
    // value, since it is one past the maximum, but can still be read as a double. 1e2 is whole yet
    // no integer literal, so it has no exact value either.
    for (const NumberCase& c : {
             NumberCase { "7", true, 7, 7.0 },
             NumberCase { "-12", true, -12, -12.0 },
             NumberCase { "-0", true, 0, -0.0 },
             NumberCase { "7.0", false, std::nullopt, 7.0 },
             NumberCase { "1e2", false, std::nullopt, 100.0 },
             NumberCase { "1E+2", false, std::nullopt, 100.0 },
             NumberCase { "2.5e-3", false, std::nullopt, 0.0025 },
             NumberCase { "9223372036854775807", true, std::numeric_limits<qint64>::max(), 9223372036854775807.0 },
             NumberCase { "-9223372036854775808", true, std::numeric_limits<qint64>::min(), -9223372036854775808.0 },
             NumberCase { "9223372036854775808", true, std::nullopt, 9223372036854775808.0 },
             NumberCase { "18446744073709551616", true, std::nullopt, 18446744073709551616.0 },
             NumberCase { "-9223372036854775809", true, std::nullopt, -9223372036854775809.0 },
             NumberCase { "100000000000000000000000", true, std::nullopt, 1e23 },
             NumberCase { "-0.0", false, std::nullopt, -0.0 },
             NumberCase { "1e-400", false, std::nullopt, 0.0 } }) {
        const JSONValue value = JSONValue::parse(c.json);
        ASSERT_EQ(value.type(), JSONValue::Type::Number) << c.json;
        EXPECT_EQ(value.isIntegerLiteral(), c.integerLiteral) << c.json;
        EXPECT_EQ(value.toInt64(), c.exact) << c.json;
        EXPECT_DOUBLE_EQ(value.toDouble(), c.value) << c.json;
        // EXPECT_DOUBLE_EQ takes 0.0 and -0.0 as equal, so the sign needs a check of its own. The
        // literal -0 is the integer 0 but the double -0.0.
        EXPECT_EQ(std::signbit(value.toDouble()), std::signbit(c.value)) << c.json;
    }
}

TEST(JSONValue, RefusesInvalidDocuments)
{
    // Some of these are refused for more than their grammar: 1e400 is well formed but overflows a
    // double, and a byte order mark before the document is not skipped.
    const char* invalid[] = {
        // syntax
        "", "   ", "{", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{a:1}", "[1 2]", "01", "1.", ".5", "+1",
        "1e", "-", "0x10", "NaN", "Infinity", "1e400", "-1e400", "tru", "nul", "'a'", "{} x",
        "[1] [2]", "\"abc", "\xEF\xBB\xBF{}", "\xEF\xBB\xBF[]", "7 8", "\"a\" \"b\"", "true false", "[1]x",
        "truex", "nulll", "-01", "00", "-", "012345678901234567890123", "-012345678901234567890123",
        "{\"a\":1 \"b\":2}", "[\"a\":1]", "{\"a\"}",
        // escapes, raw control characters and lone surrogates
        "\"\\x\"", "\"\\u12\"", "\"\\u12G4\"", "\"a\tb\"", "\"a\nb\"", "\"\\ud800\"", "\"\\udc00\"",
        "\"\\ud800\\u0041\"", "\"\\ud800x\"", "\"\xC3\xA9\\ud800\"", "\"\xC3\xA9\\q\"", "\"\\u00e\"", "{\"\\x\":1}", "{\"a\\udc00\":1}", "[\"\\ud800\\ud800\"]",
        // UTF-8: stray continuation, overlong, truncated, encoded surrogate, past U+10FFFF
        "\"\x80\"", "\"\xC0\xAF\"", "\"\xC3\"", "\"\xE0\x80\xAF\"", "\"\xED\xA0\x80\"", "\"\xE2\x82\"",
        "\"\xF0\x80\x80\xAF\"", "\"\xF4\x90\x80\x80\"", "\"\xF8\x88\x80\x80\x80\"", "\"\xFF\"" };
    // Failures print the bytes in hex because many of these texts hold control characters or
    // invalid UTF-8.
    for (const char* json : invalid)
        EXPECT_THROW(JSONValue::parse(QByteArray(json)), JSONDecodeError) << QByteArray(json).toHex().toStdString();
}

TEST(JSONValue, LongLiteralsUnderflowToZeroButOverflowFails)
{
    // With 400 zeros, neither the digits nor the exponent alone tells the size of a number. "0."
    // with the zeros and a 1 is 1e-401, which becomes zero; the same digits with e800 make 1e399,
    // beyond the largest double of about 1.8e308, and must fail.
    const QByteArray zeros(400, '0');
    EXPECT_EQ(JSONValue::parse("0." + zeros + "1").toDouble(), 0.0);
    EXPECT_EQ(JSONValue::parse("-0." + zeros + "1e2").toDouble(), 0.0);
    EXPECT_THROW(JSONValue::parse("1" + zeros), JSONDecodeError);
    EXPECT_THROW(JSONValue::parse("0." + zeros + "1e800"), JSONDecodeError);
}

TEST(JSONValue, DecodesStringsWithEscapesAndUtf8)
{
    // A raw literal, so the backslashes reach the parser as JSON escapes instead of being resolved
    // by the compiler. The last string mixes raw UTF-8 with escapes to show that switching between
    // them loses nothing.
    const JSONValue value = JSONValue::parse(
        R"(["a\"b\\c\/d", "\b\f\n\r\t", "\u00e9\u20AC", "\ud83d\ude00", "é€😀", "", "é\u00e9\n😀\u0000x\\"])");
    const auto e = value.elements();
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].toString(), QStringLiteral("a\"b\\c/d"));
    EXPECT_EQ(e[1].toString(), QStringLiteral("\b\f\n\r\t"));
    EXPECT_EQ(e[2].toString(), QStringLiteral("é€"));
    EXPECT_EQ(e[3].toString(), QStringLiteral("😀"));
    EXPECT_EQ(e[4].toString(), QStringLiteral("é€😀"));
    EXPECT_TRUE(e[5].toString().isEmpty());
    EXPECT_EQ(e[6].toString(), QStringLiteral("éé\n😀") + QChar(0) + QStringLiteral("x\\"));
}

// U+FEFF inside a string is a character like any other (a zero-width no-break space): it is
// kept wherever it stands, written raw or escaped, in values and in member names.
TEST(JSONValue, KeepsByteOrderMarksInsideStrings)
{
    const QString bom(QChar(0xFEFF));
    struct Case {
        QByteArray json;
        QString text;
    };
    for (const Case& c : {
             // The literal is split before the a because a hex escape takes every hex digit that
             // follows, and a is one.
             Case { "\"\xEF\xBB\xBF" "a\"", bom + u'a' },
             Case { "\"\\uFEFFa\"", bom + u'a' },
             Case { "\"\\n\xEF\xBB\xBF" "a\"", u'\n' + bom + u'a' },
             Case { "\"\\u00e9\xEF\xBB\xBF\\t\xEF\xBB\xBF\"", QStringLiteral("é") + bom + u'\t' + bom },
             Case { "\"\xEF\xBB\xBF\xEF\xBB\xBF\"", bom + bom },
             Case { "\"a\xEF\xBB\xBF\"", u'a' + bom } }) {
        const std::string hex = c.json.toHex().toStdString();
        EXPECT_EQ(JSONValue::parse(c.json).toString(), c.text) << hex;
        // The same string is read alone, as an array element and as a member name, and must come
        // out the same in all three places.
        EXPECT_EQ(JSONValue::parse("[" + c.json + "]").elements().at(0).toString(), c.text) << hex;
        const JSONValue object = JSONValue::parse("{" + c.json + ":1}");
        ASSERT_EQ(object.members().size(), 1u) << hex;
        EXPECT_EQ(object.members()[0].first, c.text) << hex;
        EXPECT_TRUE(object.find(c.text)) << hex;
    }
}

// Each document is read alone, whatever was read before it on the thread.
TEST(JSONValue, ShortDocumentAfterALongerOneIsReadAlone)
{
    struct Case {
        QByteArray before;
        QByteArray json;
        // nullopt: the document must fail.
        std::optional<qint64> integer;
    };
    // Each failing text is the start of the one before it: if old bytes were still seen past its
    // end, {"a":[1,2 would be completed by ,3]} and pass. In the same way 12 would read as
    // 1234567.
    for (const Case& c : {
             Case { R"({"a":[1,2,3]})", R"({"a":[1,2)", std::nullopt },
             Case { R"(["abcdef"])", R"(["abc)", std::nullopt },
             Case { R"("\u00e9xyz")", R"("\u00)", std::nullopt },
             Case { "1234567", "12", 12 } }) {
        // Parsed only for what it might leave behind; the result is not needed.
        JSONValue::parse(c.before);
        if (c.integer)
            EXPECT_EQ(JSONValue::parse(c.json).toInt64(), c.integer) << c.json.toStdString();
        else
            EXPECT_THROW(JSONValue::parse(c.json), JSONDecodeError) << c.json.toStdString();
    }
}

TEST(JSONValue, AcceptsAnyTopLevelValueWithSurroundingWhitespace)
{
    EXPECT_EQ(JSONValue::parse(" \t\r\n\"x\" \n").toString(), QStringLiteral("x"));
    EXPECT_TRUE(JSONValue::parse("null").isNull());
    EXPECT_FALSE(JSONValue::parse("false").toBoolean());
    EXPECT_EQ(JSONValue::parse("{}").members().size(), 0u);
}

TEST(JSONValue, LastDuplicateKeyWinsAndMembersKeepDocumentOrder)
{
    const JSONValue value = JSONValue::parse(R"({"b":1,"a":2,"b":3})");
    ASSERT_TRUE(value.find(QStringLiteral("b")));
    // find gives the last b, 3, while members below still lists both, in the order b, a, b.
    EXPECT_EQ(value.find(QStringLiteral("b"))->toInt64(), 3);
    EXPECT_FALSE(value.find(QStringLiteral("c")));
    const auto members = value.members();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].first, QStringLiteral("b"));
    EXPECT_EQ(members[1].first, QStringLiteral("a"));
}

TEST(JSONValue, EscapedMemberNamesAreTheirTextAndDuplicatesAcrossSpellingsCount)
{
    const JSONValue value = JSONValue::parse(R"({"a":1,"\u0061":2,"\u00e9\n":3,"q\"":4,"b\\":5,"b\\\"":6})");
    EXPECT_EQ(value.find(QStringLiteral("a"))->toInt64(), 2);
    EXPECT_EQ(value.find(QStringLiteral("é\n"))->toInt64(), 3);
    // A name ends at its first unescaped quote.
    EXPECT_EQ(value.find(QStringLiteral("q\""))->toInt64(), 4);
    // In "b\\" the second backslash is itself escaped, so the quote after it does end the name. In
    // "b\\\"" the third backslash escapes the quote and the name goes on.
    EXPECT_EQ(value.find(QStringLiteral("b\\"))->toInt64(), 5);
    EXPECT_EQ(value.find(QStringLiteral("b\\\""))->toInt64(), 6);
    // Both spellings of a are counted: duplicates stay in the list even though find returns only
    // the last.
    EXPECT_EQ(value.members().size(), 6u);
}

// Each object of a list is read with the names of the one before it in mind: a name that
// starts like the one before, or differs only in its escapes, is still its own.
TEST(JSONValue, NamesAtTheSamePlaceInSuccessiveObjectsAreReadEachTime)
{
    const JSONValue list = JSONValue::parse(
        R"([{"ab":1},{"abc":2},{"a":3},{"a\"":4},{"a\\":5},{"a\\\"":6},{"\u0061b":7},{"ab":8,"a":0},{"a":9}])");
    const QString expected[] = { QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("a"),
        QStringLiteral("a\""), QStringLiteral("a\\"), QStringLiteral("a\\\""), QStringLiteral("ab"),
        QStringLiteral("ab"), QStringLiteral("a") };
    const auto objects = list.elements();
    ASSERT_EQ(objects.size(), std::size(expected));
    for (size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i].members().front().first, expected[i]) << i;
        // Each object's first value is its position plus one, so a value taken from a neighbouring
        // object would show.
        EXPECT_EQ(objects[i].find(expected[i])->toInt64(), qint64(i + 1)) << i;
    }
    EXPECT_EQ(objects[7].find(QStringLiteral("a"))->toInt64(), 0);
}

TEST(JSONValue, LimitsNestingDepthWithoutOverflowingTheStack)
{
    auto nested = [](int depth, char open, char close) {
        return QByteArray(depth, open) + QByteArray(depth, close);
    };
    // nested(3, '[', ']') gives [[[]]]. The limit itself is still accepted, and one level more is
    // refused.
    EXPECT_NO_THROW(JSONValue::parse(nested(JSONValue::maxDepth, '[', ']')));
    EXPECT_THROW(JSONValue::parse(nested(JSONValue::maxDepth + 1, '[', ']')), JSONDecodeError);
    // A million open brackets must end in an ordinary error; a parser that went one call deeper
    // for each would exhaust the stack first.
    EXPECT_THROW(JSONValue::parse(QByteArray(1000000, '[')), JSONDecodeError);
    QByteArray objects;
    for (int i = 0; i < JSONValue::maxDepth + 1; ++i)
        objects += "{\"a\":";
    // The closing braces match the opening ones, so that depth is the only reason left to refuse
    // the text.
    objects += "1" + QByteArray(JSONValue::maxDepth + 1, '}');
    EXPECT_THROW(JSONValue::parse(objects), JSONDecodeError);
}

TEST(JSONValue, SyntaxErrorSaysWhere)
{
    try {
        JSONValue::parse("[1, x]");
        FAIL() << "parsed";
    } catch (const JSONDecodeError& error) {
        // Bytes are counted from 0: the bracket, the 1, the comma and the space take 0 to 3, which
        // puts the x at 4.
        EXPECT_TRUE(error.message().contains(QStringLiteral("byte 4"))) << error.message().toStdString();
    }
}

} // namespace
