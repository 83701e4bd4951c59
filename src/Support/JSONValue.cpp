/*
 * Reads a parsed document through small handles, each one a shared pointer to the document plus
 * the index of a node in it. Reads that need a certain type pass through expect(), which checks
 * the type and returns the index for the document call. isIntegerLiteral(), toInt64() and find()
 * test the type themselves and answer false or nullopt on a mismatch instead of throwing. Children
 * share the same document pointer, so any one of them keeps the whole document alive.
 */
#include "Support/JSONValue.h"

#include "Support/JSONDocument.h"
#include "Support/JSONParser.h"

#include <stdexcept>

JSONValue::JSONValue(std::shared_ptr<const JSONDocument> document, quint32 index)
    : m_document(std::move(document))
    , m_index(index)
{
}

JSONValue JSONValue::parse(const QByteArray& utf8)
{
    return JSONParser::parseDocument(utf8);
}

JSONValue::Type JSONValue::type() const
{
    // A default-constructed value has no document and reads as null, so expect() throws for it
    // before any document call is made.
    return m_document ? m_document->type(m_index) : Type::Null;
}

quint32 JSONValue::expect(Type type) const
{
    // The parameter hides the member function type(), hence the this->.
    if (this->type() != type)
        throw std::logic_error("a JSON value read as another type");
    return m_index;
}

bool JSONValue::toBoolean() const
{
    return m_document->node(expect(Type::Boolean)).boolean;
}

double JSONValue::toDouble() const
{
    return m_document->number(expect(Type::Number));
}

bool JSONValue::isIntegerLiteral() const
{
    // The type test comes first, as a value without a document must not reach m_document->node().
    return type() == Type::Number && m_document->node(m_index).integerLiteral;
}

std::optional<qint64> JSONValue::toInt64() const
{
    return type() == Type::Number ? m_document->int64(m_index) : std::nullopt;
}

QString JSONValue::toString() const
{
    return m_document->string(expect(Type::String));
}

QAnyStringView JSONValue::toStringView() const
{
    return m_document->stringView(expect(Type::String));
}

std::vector<JSONValue> JSONValue::elements() const
{
    const quint32 array = expect(Type::Array);
    std::vector<JSONValue> elements;
    elements.reserve(m_document->count(array));
    for (quint32 i = 0; i < m_document->count(array); ++i)
        elements.emplace_back(m_document, m_document->child(array, i));
    return elements;
}

std::vector<std::pair<QString, JSONValue>> JSONValue::members() const
{
    const quint32 object = expect(Type::Object);
    std::vector<std::pair<QString, JSONValue>> members;
    members.reserve(m_document->count(object));
    for (quint32 i = 0; i < m_document->count(object); ++i) {
        // One child index gives both the member's name and its value.
        const quint32 member = m_document->child(object, i);
        members.emplace_back(m_document->name(member), JSONValue(m_document, member));
    }
    return members;
}

std::optional<JSONValue> JSONValue::find(const QString& key) const
{
    if (type() != Type::Object)
        return std::nullopt;
    quint32 next = 0;
    const std::optional<quint32> member = m_document->member(m_index, key, next);
    return member ? std::optional(JSONValue(m_document, *member)) : std::nullopt;
}

QString JSONValue::typeName(Type type)
{
    switch (type) {
    case Type::Null:
        return QStringLiteral("null");
    case Type::Boolean:
        return QStringLiteral("a Boolean");
    case Type::Number:
        return QStringLiteral("a number");
    case Type::String:
        return QStringLiteral("text");
    case Type::Array:
        return QStringLiteral("an array");
    case Type::Object:
        return QStringLiteral("an object");
    }
    return {};
}
