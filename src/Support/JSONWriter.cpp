/*
 * Builds JSON text by appending finished pieces to a byte array, so nothing is kept as a tree. The
 * array holds the elements or members separated by commas but without the outer brackets, which
 * toJson() puts around a copy; a writer can therefore be added to after toJson(). A nested writer
 * is copied in as text, and later additions to it do not reach its parent. Keys are not compared,
 * so adding one twice writes it twice.
 */
#include "Support/JSONWriter.h"

#include "Support/JSONEncodeError.h"
#include "Support/ReferenceDate.h"

#include <charconv>
#include <cmath>

// Works byte by byte on the UTF-8 form. Every byte of a multi-byte character is 0x80 or above, so
// none can be mistaken for a character that needs an escape.
QByteArray JSONArrayWriter::quoted(const QString& text)
{
    static constexpr char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // Room for the text and its two quotes; escapes may make it grow.
    out.reserve(utf8.size() + 2);
    out.append('"');
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '/':
            out.append("\\/");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            // Where char is signed, bytes from 0x80 up are negative and would pass for control
            // characters without the cast, breaking all non-ASCII text.
            if (static_cast<unsigned char>(c) < 0x20) {
                out.append("\\u00");
                out.append(hex[(c >> 4) & 0xF]);
                out.append(hex[c & 0xF]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
    return out;
}

QByteArray JSONArrayWriter::number(double value)
{
    // JSON has no spelling for NaN or the infinities, which to_chars would write as words.
    if (!std::isfinite(value))
        throw JSONEncodeError(QStringLiteral("Unable to encode the number %1 in JSON.").arg(value));
    // The shortest round-trip form of a double takes at most 24 characters, as in
    // -2.2250738585072014e-308, so to_chars cannot run out of room here.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero; the length comes from the end pointer.
    return QByteArray(buffer, result.ptr - buffer);
}

QByteArray JSONArrayWriter::date(const QDateTime& value)
{
    if (!value.isValid())
        throw JSONEncodeError(QStringLiteral("Unable to encode an invalid date in JSON."));
    return number(ReferenceDate::seconds(value));
}

void JSONArrayWriter::appendRaw(const QByteArray& json)
{
    // No piece is ever empty, even an empty string being two quotes, so an empty buffer means that
    // this is the first element.
    if (!m_elements.isEmpty())
        m_elements.append(',');
    m_elements.append(json);
}

void JSONArrayWriter::append(const QString& value)
{
    appendRaw(quoted(value));
}

void JSONArrayWriter::appendInteger(qint64 value)
{
    appendRaw(QByteArray::number(value));
}

void JSONArrayWriter::append(double value)
{
    appendRaw(number(value));
}

void JSONArrayWriter::append(bool value)
{
    appendRaw(value ? "true" : "false");
}

void JSONArrayWriter::append(const JSONObjectWriter& value)
{
    appendRaw(value.toJson());
}

void JSONArrayWriter::append(const JSONArrayWriter& value)
{
    appendRaw(value.toJson());
}

void JSONArrayWriter::appendNull()
{
    appendRaw("null");
}

QByteArray JSONArrayWriter::toJson() const
{
    return '[' + m_elements + ']';
}

void JSONObjectWriter::addRaw(const QString& key, const QByteArray& json)
{
    if (!m_members.isEmpty())
        m_members.append(',');
    m_members.append(JSONArrayWriter::quoted(key));
    m_members.append(':');
    m_members.append(json);
}

void JSONObjectWriter::add(const QString& key, const QString& value)
{
    addRaw(key, JSONArrayWriter::quoted(value));
}

void JSONObjectWriter::addInteger(const QString& key, qint64 value)
{
    addRaw(key, QByteArray::number(value));
}

void JSONObjectWriter::add(const QString& key, double value)
{
    addRaw(key, JSONArrayWriter::number(value));
}

void JSONObjectWriter::add(const QString& key, bool value)
{
    addRaw(key, value ? "true" : "false");
}

void JSONObjectWriter::add(const QString& key, const QDateTime& value)
{
    addRaw(key, JSONArrayWriter::date(value));
}

void JSONObjectWriter::add(const QString& key, const JSONObjectWriter& value)
{
    addRaw(key, value.toJson());
}

void JSONObjectWriter::add(const QString& key, const JSONArrayWriter& value)
{
    addRaw(key, value.toJson());
}

void JSONObjectWriter::addNull(const QString& key)
{
    addRaw(key, "null");
}

void JSONObjectWriter::addArray(const QString& key, const std::vector<QString>& values)
{
    // An empty list still writes its key, with [] as the value.
    JSONArrayWriter array;
    for (const QString& value : values)
        array.append(value);
    add(key, array);
}

void JSONObjectWriter::addArray(const QString& key, const std::vector<qint64>& values)
{
    JSONArrayWriter array;
    // A qint64 picks the integral template, not the double overload, so large ids keep every
    // digit.
    for (const qint64 value : values)
        array.append(value);
    add(key, array);
}

QByteArray JSONObjectWriter::toJson() const
{
    return '{' + m_members + '}';
}
