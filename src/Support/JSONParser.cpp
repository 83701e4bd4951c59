#include "Support/JSONParser.h"

#include "Support/JSONDecodeError.h"

#include <charconv>
#include <cstring>
#include <system_error>

JSONParser::JSONParser(const QByteArray& utf8)
    : m_begin(utf8.constData())
    , m_pos(utf8.constData())
    , m_end(utf8.constData() + utf8.size())
{
}

JSONValue JSONParser::parseDocument()
{
    skipWhitespace();
    JSONValue value = parseValue(0);
    skipWhitespace();
    if (!atEnd())
        fail(QStringLiteral("unexpected data after the value"));
    return value;
}

void JSONParser::fail(const QString& what) const
{
    throw JSONDecodeError(QStringLiteral("The data is not valid JSON: %1 at byte %2.")
                              .arg(what)
                              .arg(m_pos - m_begin));
}

void JSONParser::skipWhitespace()
{
    while (!atEnd() && (*m_pos == ' ' || *m_pos == '\t' || *m_pos == '\n' || *m_pos == '\r'))
        ++m_pos;
}

JSONValue JSONParser::parseValue(int depth)
{
    if (atEnd())
        fail(QStringLiteral("unexpected end of data"));
    switch (*m_pos) {
    case '{':
        return parseObject(depth + 1);
    case '[':
        return parseArray(depth + 1);
    case '"':
        return JSONValue::string(parseString());
    case 't':
        expectLiteral("true");
        return JSONValue::boolean(true);
    case 'f':
        expectLiteral("false");
        return JSONValue::boolean(false);
    case 'n':
        expectLiteral("null");
        return JSONValue();
    default:
        if (*m_pos == '-' || (*m_pos >= '0' && *m_pos <= '9'))
            return parseNumber();
        fail(QStringLiteral("unexpected character"));
    }
}

void JSONParser::expectLiteral(const char* literal)
{
    const auto length = std::strlen(literal);
    if (m_end - m_pos < qsizetype(length) || std::memcmp(m_pos, literal, length) != 0)
        fail(QStringLiteral("unexpected character"));
    m_pos += length;
}

JSONValue JSONParser::parseObject(int depth)
{
    if (depth > JSONValue::maxDepth)
        fail(QStringLiteral("nesting too deep"));
    ++m_pos;
    JSONValue::Object members;
    skipWhitespace();
    if (!atEnd() && *m_pos == '}') {
        ++m_pos;
        return JSONValue::object(std::move(members));
    }
    while (true) {
        skipWhitespace();
        if (atEnd() || *m_pos != '"')
            fail(QStringLiteral("expected a member name"));
        QString key = parseString();
        skipWhitespace();
        if (atEnd() || *m_pos != ':')
            fail(QStringLiteral("expected \":\""));
        ++m_pos;
        skipWhitespace();
        members.emplace_back(std::move(key), parseValue(depth));
        skipWhitespace();
        if (atEnd())
            fail(QStringLiteral("unexpected end of data"));
        if (*m_pos == '}') {
            ++m_pos;
            return JSONValue::object(std::move(members));
        }
        if (*m_pos != ',')
            fail(QStringLiteral("expected \",\" or \"}\""));
        ++m_pos;
    }
}

JSONValue JSONParser::parseArray(int depth)
{
    if (depth > JSONValue::maxDepth)
        fail(QStringLiteral("nesting too deep"));
    ++m_pos;
    JSONValue::Array elements;
    skipWhitespace();
    if (!atEnd() && *m_pos == ']') {
        ++m_pos;
        return JSONValue::array(std::move(elements));
    }
    while (true) {
        skipWhitespace();
        elements.push_back(parseValue(depth));
        skipWhitespace();
        if (atEnd())
            fail(QStringLiteral("unexpected end of data"));
        if (*m_pos == ']') {
            ++m_pos;
            return JSONValue::array(std::move(elements));
        }
        if (*m_pos != ',')
            fail(QStringLiteral("expected \",\" or \"]\""));
        ++m_pos;
    }
}

QString JSONParser::parseString()
{
    ++m_pos; // opening quote
    QString out;
    while (true) {
        const char* run = m_pos;
        while (!atEnd() && static_cast<unsigned char>(*m_pos) >= 0x20
            && static_cast<unsigned char>(*m_pos) < 0x80 && *m_pos != '"' && *m_pos != '\\')
            ++m_pos;
        out.append(QLatin1StringView(run, m_pos - run));
        if (atEnd())
            fail(QStringLiteral("unterminated string"));
        const auto byte = static_cast<unsigned char>(*m_pos);
        if (byte == '"') {
            ++m_pos;
            return out;
        }
        if (byte == '\\')
            appendEscape(out);
        else if (byte < 0x20)
            fail(QStringLiteral("unescaped control character in a string"));
        else
            appendUtf8Sequence(out);
    }
}

void JSONParser::appendEscape(QString& out)
{
    ++m_pos; // backslash
    if (atEnd())
        fail(QStringLiteral("unterminated string"));
    const char c = *m_pos++;
    switch (c) {
    case '"':
    case '\\':
    case '/':
        out.append(QChar(c));
        return;
    case 'b':
        out.append(QChar(0x08));
        return;
    case 'f':
        out.append(QChar(0x0C));
        return;
    case 'n':
        out.append(QChar(0x0A));
        return;
    case 'r':
        out.append(QChar(0x0D));
        return;
    case 't':
        out.append(QChar(0x09));
        return;
    case 'u':
        break;
    default:
        --m_pos;
        fail(QStringLiteral("invalid escape"));
    }
    const char32_t unit = parseHexQuad();
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        fail(QStringLiteral("lone low surrogate"));
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (m_end - m_pos < 2 || m_pos[0] != '\\' || m_pos[1] != 'u')
            fail(QStringLiteral("lone high surrogate"));
        m_pos += 2;
        const char32_t low = parseHexQuad();
        if (low < 0xDC00 || low > 0xDFFF)
            fail(QStringLiteral("lone high surrogate"));
        out.append(QChar(char16_t(unit)));
        out.append(QChar(char16_t(low)));
        return;
    }
    out.append(QChar(char16_t(unit)));
}

char32_t JSONParser::parseHexQuad()
{
    if (m_end - m_pos < 4)
        fail(QStringLiteral("invalid \\u escape"));
    char32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *m_pos;
        unit <<= 4;
        if (c >= '0' && c <= '9')
            unit |= char32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            unit |= char32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            unit |= char32_t(c - 'A' + 10);
        else
            fail(QStringLiteral("invalid \\u escape"));
        ++m_pos;
    }
    return unit;
}

// One multi-byte UTF-8 sequence; overlong forms, encoded surrogates and values past
// U+10FFFF are refused.
void JSONParser::appendUtf8Sequence(QString& out)
{
    const auto lead = static_cast<unsigned char>(*m_pos);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        fail(QStringLiteral("invalid UTF-8"));
    }
    if (m_end - m_pos < length)
        fail(QStringLiteral("invalid UTF-8"));
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(m_pos[i]);
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (byte < min || byte > max)
            fail(QStringLiteral("invalid UTF-8"));
        code = (code << 6) | (byte & 0x3F);
    }
    m_pos += length;
    out.append(QString::fromUcs4(&code, 1));
}

JSONValue JSONParser::parseNumber()
{
    const char* start = m_pos;
    auto digits = [this] {
        const char* first = m_pos;
        while (!atEnd() && *m_pos >= '0' && *m_pos <= '9')
            ++m_pos;
        return m_pos - first;
    };
    if (*m_pos == '-')
        ++m_pos;
    const char* integerStart = m_pos;
    const auto integerDigits = digits();
    if (integerDigits == 0)
        fail(QStringLiteral("invalid number"));
    if (*integerStart == '0' && integerDigits > 1)
        fail(QStringLiteral("leading zero in a number"));
    // Decimal magnitude of the literal, to tell an overflow from an underflow below.
    long magnitude = *integerStart == '0' ? 0 : long(integerDigits);
    bool integerLiteral = true;
    if (!atEnd() && *m_pos == '.') {
        ++m_pos;
        integerLiteral = false;
        const char* fraction = m_pos;
        if (digits() == 0)
            fail(QStringLiteral("invalid number"));
        if (magnitude == 0) {
            while (fraction < m_pos && *fraction == '0') {
                --magnitude;
                ++fraction;
            }
        }
    }
    if (!atEnd() && (*m_pos == 'e' || *m_pos == 'E')) {
        ++m_pos;
        integerLiteral = false;
        bool negative = false;
        if (!atEnd() && (*m_pos == '+' || *m_pos == '-'))
            negative = *m_pos++ == '-';
        long exponent = 0;
        const char* exponentStart = m_pos;
        if (digits() == 0)
            fail(QStringLiteral("invalid number"));
        for (const char* c = exponentStart; c < m_pos && exponent < 100000; ++c)
            exponent = exponent * 10 + (*c - '0');
        magnitude += negative ? -exponent : exponent;
    }

    double value = 0;
    const auto parsed = std::from_chars(start, m_pos, value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too small to represent reads as zero; too large is refused.
        if (magnitude > 0) {
            m_pos = start;
            fail(QStringLiteral("number out of range"));
        }
        value = *start == '-' ? -0.0 : 0.0;
    }
    if (!integerLiteral)
        return JSONValue::number(value);
    qint64 exact = 0;
    const auto integer = std::from_chars(start, m_pos, exact);
    return JSONValue::numberLiteral(value,
        integer.ec == std::errc() ? std::optional<qint64>(exact) : std::nullopt);
}
