#include "Support/JSONValue.h"

#include "Support/JSONParser.h"

JSONValue::JSONValue(Storage storage)
    : m_storage(std::move(storage))
{
}

JSONValue JSONValue::boolean(bool value)
{
    return JSONValue(Storage(value));
}

JSONValue JSONValue::number(double value)
{
    return JSONValue(Storage(Number { value, false, std::nullopt }));
}

JSONValue JSONValue::integerLiteral(double value, std::optional<qint64> exact)
{
    return JSONValue(Storage(Number { value, true, exact }));
}

JSONValue JSONValue::string(QString value)
{
    return JSONValue(Storage(std::move(value)));
}

JSONValue JSONValue::array(Array elements)
{
    return JSONValue(Storage(std::make_shared<const Array>(std::move(elements))));
}

JSONValue JSONValue::object(Object members)
{
    return JSONValue(Storage(std::make_shared<const Object>(std::move(members))));
}

JSONValue JSONValue::parse(const QByteArray& utf8)
{
    return JSONParser::parseDocument(utf8);
}

JSONValue::Type JSONValue::type() const
{
    return static_cast<Type>(m_storage.index());
}

bool JSONValue::toBoolean() const
{
    return std::get<bool>(m_storage);
}

double JSONValue::toDouble() const
{
    return std::get<Number>(m_storage).value;
}

bool JSONValue::isIntegerLiteral() const
{
    const auto* number = std::get_if<Number>(&m_storage);
    return number && number->integerLiteral;
}

std::optional<qint64> JSONValue::toInt64() const
{
    const auto* number = std::get_if<Number>(&m_storage);
    return number ? number->exact : std::nullopt;
}

const QString& JSONValue::toString() const
{
    return std::get<QString>(m_storage);
}

const JSONValue::Array& JSONValue::elements() const
{
    return *std::get<std::shared_ptr<const Array>>(m_storage);
}

const JSONValue::Object& JSONValue::members() const
{
    return *std::get<std::shared_ptr<const Object>>(m_storage);
}

const JSONValue* JSONValue::find(const QString& key) const
{
    const auto* object = std::get_if<std::shared_ptr<const Object>>(&m_storage);
    if (!object)
        return nullptr;
    const Object& members = **object;
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (it->first == key)
            return &it->second;
    }
    return nullptr;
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
