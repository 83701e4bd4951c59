#include "Support/JSONElement.h"

#include "Support/JSONDecodeError.h"
#include "Support/JSONReader.h"
#include "Support/ReferenceDate.h"

JSONElement::JSONElement(const JSONValue& value, JSONPath path, JSONDateDecoder dates)
    : m_value(&value)
    , m_path(std::move(path))
    , m_dates(dates)
{
}

void JSONElement::mismatch(const JSONValue& value, const QString& expected, const QString& path)
{
    throw JSONDecodeError(QStringLiteral("expected %1, found %2")
                              .arg(expected, JSONValue::typeName(value.type())),
        path);
}

void JSONElement::expect(JSONValue::Type type, const QString& expected) const
{
    if (m_value->type() != type)
        mismatch(*m_value, expected, m_path.text());
}

QString JSONElement::string() const
{
    expect(JSONValue::Type::String, QStringLiteral("text"));
    return m_value->toString();
}

qint64 JSONElement::int64() const
{
    expect(JSONValue::Type::Number, QStringLiteral("an integer"));
    if (!m_value->isIntegerLiteral())
        throw JSONDecodeError(QStringLiteral("expected an integer, found a number with a fraction or exponent"), m_path.text());
    const auto exact = m_value->toInt64();
    if (!exact)
        throw JSONDecodeError(QStringLiteral("integer out of the 64-bit range"), m_path.text());
    return *exact;
}

double JSONElement::number() const
{
    expect(JSONValue::Type::Number, QStringLiteral("a number"));
    return m_value->toDouble();
}

bool JSONElement::boolean() const
{
    expect(JSONValue::Type::Boolean, QStringLiteral("a Boolean"));
    return m_value->toBoolean();
}

QDateTime JSONElement::date() const
{
    return m_dates(*m_value, m_path);
}

JSONObjectReader JSONElement::object() const
{
    return JSONObjectReader(*m_value, m_dates, m_path);
}

qsizetype JSONElement::count() const
{
    expect(JSONValue::Type::Array, QStringLiteral("an array"));
    return qsizetype(m_value->elements().size());
}

JSONElement JSONElement::at(qsizetype index) const
{
    expect(JSONValue::Type::Array, QStringLiteral("an array"));
    return JSONElement(m_value->elements().at(size_t(index)), m_path.element(index), m_dates);
}

JSONElement JSONElement::withJoinedPath() const
{
    return JSONElement(*m_value, m_path.joined(), m_dates);
}

QDateTime JSONElement::referenceDate(const JSONValue& value, const JSONPath& path)
{
    if (value.type() != JSONValue::Type::Number)
        mismatch(value, QStringLiteral("a number of seconds"), path.text());
    return ReferenceDate::date(value.toDouble());
}
