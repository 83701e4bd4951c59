/*
 * Reads one node of a parsed document as exactly the type asked for. The text, number and Boolean
 * readers and count compare the node's type through expect, which throws with the path on a
 * mismatch, and then take the value from the document by node number. Dates go to the decoder and
 * objects to JSONObjectReader, which do their own checks. An element keeps the address of a shared
 * pointer held elsewhere, so it does not keep the document alive itself.
 */
#include "Support/JSONElement.h"

#include "Support/JSONDecodeError.h"
#include "Support/JSONDocument.h"
#include "Support/JSONReader.h"
#include "Support/ReferenceDate.h"

#include <stdexcept>

JSONElement::JSONElement(const JSONValue& value, JSONPath path, JSONDateDecoder dates)
    : JSONElement(value.document(), value.index(), std::move(path), dates)
{
}

JSONElement::JSONElement(const std::shared_ptr<const JSONDocument>& document, quint32 index,
    JSONPath path, JSONDateDecoder dates)
    : m_document(&document)
    , m_index(index)
    , m_path(std::move(path))
    , m_dates(dates)
{
}

JSONElement::JSONElement(const std::shared_ptr<const JSONDocument>& document, quint32 index,
    const JSONPath& objectPath, const QString& key, JSONDateDecoder dates)
    : m_document(&document)
    , m_index(index)
    , m_objectPath(&objectPath)
    , m_key(&key)
    , m_dates(dates)
{
}

void JSONElement::mismatch(const JSONValue& value, const QString& expected, const QString& path)
{
    throw JSONDecodeError(QStringLiteral("expected %1, found %2")
                              .arg(expected, JSONValue::typeName(value.type())),
        path);
}

JSONValue::Type JSONElement::type() const
{
    // A value without a document counts as null, so expect turns it away before a reader
    // dereferences the empty pointer.
    return *m_document ? (*m_document)->type(m_index) : JSONValue::Type::Null;
}

void JSONElement::expect(JSONValue::Type type, const QString& expected) const
{
    if (this->type() != type)
        mismatch(value(), expected, path());
}

QString JSONElement::string() const
{
    expect(JSONValue::Type::String, QStringLiteral("text"));
    return (*m_document)->string(m_index);
}

qint64 JSONElement::int64() const
{
    expect(JSONValue::Type::Number, QStringLiteral("an integer"));
    // 7.0 and 1e2 stop here although their values are whole. 2^63 is an integer literal and
    // passes, but has no exact value and fails at the next check.
    if (!(*m_document)->node(m_index).integerLiteral)
        throw JSONDecodeError(QStringLiteral("expected an integer, found a number with a fraction or exponent"), path());
    const auto exact = (*m_document)->int64(m_index);
    if (!exact)
        throw JSONDecodeError(QStringLiteral("integer out of the 64-bit range"), path());
    return *exact;
}

double JSONElement::number() const
{
    expect(JSONValue::Type::Number, QStringLiteral("a number"));
    return (*m_document)->number(m_index);
}

bool JSONElement::boolean() const
{
    expect(JSONValue::Type::Boolean, QStringLiteral("a Boolean"));
    // The type check has to come first: boolean shares a union with the node's number and
    // position.
    return (*m_document)->node(m_index).boolean;
}

QDateTime JSONElement::date() const
{
    // The type is left unchecked because the decoder decides which JSON type a date has.
    return m_dates(value(), fullPath());
}

JSONObjectReader JSONElement::object() const
{
    return JSONObjectReader(value(), m_dates, fullPath());
}

qsizetype JSONElement::count() const
{
    expect(JSONValue::Type::Array, QStringLiteral("an array"));
    return qsizetype((*m_document)->count(m_index));
}

JSONElement JSONElement::at(qsizetype index) const
{
    // A negative index throws before count looks at the type; with other indexes, a value that is
    // not an array gives a JSONDecodeError instead. The bound also keeps the cast to quint32 below
    // lossless.
    if (index < 0 || index >= count())
        throw std::out_of_range("JSON array index");
    return JSONElement(*m_document, (*m_document)->child(m_index, quint32(index)), fullPath().element(index), m_dates);
}

JSONElement JSONElement::withJoinedPath() const
{
    return JSONElement(*m_document, m_index, fullPath().joined(), m_dates);
}

QDateTime JSONElement::referenceDate(const JSONValue& value, const JSONPath& path)
{
    if (value.type() != JSONValue::Type::Number)
        mismatch(value, QStringLiteral("a number of seconds"), path.text());
    return ReferenceDate::date(value.toDouble());
}
