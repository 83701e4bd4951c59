/*
 * Reads members out of a JSON object and turns what it cannot accept into a 400 answer by
 * throwing. Getters for required members go through required(), which builds on member(); the
 * optional ones ask member() first and give none when it finds nothing. A wrong type throws in
 * both kinds, so an optional member that is present must still be valid.
 */
#include "JsonBody.h"

#include "RequestError.h"
#include "ServiceRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {
RequestError wrongType(const QString& key, const char* expected)
{
    return RequestError::badRequest(QStringLiteral("\"%1\" must be %2.").arg(key, QLatin1String(expected)));
}

// Whole numbers only, within the range where a JSON number stays exact.
std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    // 2.0 passes as 2, while 1.5 fails the first test and 1e300 the second. The limit also keeps
    // the value within qint64, where toInteger() would otherwise fall back to its default of 0.
    if (std::trunc(number) != number || std::fabs(number) > exactLimit)
        return std::nullopt;
    return value.toInteger();
}
} // namespace

JsonBody::JsonBody(const ServiceRequest& request)
{
    QJsonParseError error;
    // An empty body is a parse error too, so a request without a body gets the same 400.
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw RequestError::badRequest(QStringLiteral("The body must be a JSON object."));
    m_object = document.object();
}

JsonBody::JsonBody(const QJsonObject& object)
    : m_object(object)
{
}

std::optional<QJsonValue> JsonBody::member(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    // value() gives Undefined for an absent key, which joins null here. False, 0 and "" count as
    // present.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

QJsonValue JsonBody::required(const QString& key) const
{
    const auto value = member(key);
    if (!value)
        throw RequestError::badRequest(QStringLiteral("\"%1\" is required.").arg(key));
    return *value;
}

QString JsonBody::text(const QString& key) const
{
    const QJsonValue value = required(key);
    if (!value.isString())
        throw wrongType(key, "a text");
    return value.toString();
}

qint64 JsonBody::integer(const QString& key) const
{
    const auto number = wholeNumber(required(key));
    if (!number)
        throw wrongType(key, "a whole number");
    return *number;
}

bool JsonBody::boolean(const QString& key) const
{
    const QJsonValue value = required(key);
    if (!value.isBool())
        throw wrongType(key, "true or false");
    return value.toBool();
}

std::vector<qint64> JsonBody::integers(const QString& key) const
{
    const QJsonValue value = required(key);
    if (!value.isArray())
        throw wrongType(key, "a list of whole numbers");
    std::vector<qint64> numbers;
    // One bad element rejects the whole list. An empty array is valid and gives an empty vector;
    // order and duplicates are kept.
    for (const QJsonValue& element : value.toArray()) {
        const auto number = wholeNumber(element);
        if (!number)
            throw wrongType(key, "a list of whole numbers");
        numbers.push_back(*number);
    }
    return numbers;
}

std::optional<QString> JsonBody::optionalText(const QString& key) const
{
    // text() looks the member up again; its required() cannot throw here, as m_object has not
    // changed in between.
    return member(key) ? std::optional<QString>(text(key)) : std::nullopt;
}

std::optional<qint64> JsonBody::optionalInteger(const QString& key) const
{
    return member(key) ? std::optional<qint64>(integer(key)) : std::nullopt;
}

std::optional<double> JsonBody::optionalNumber(const QString& key) const
{
    const auto value = member(key);
    if (!value)
        return std::nullopt;
    if (!value->isDouble())
        throw wrongType(key, "a number");
    return value->toDouble();
}

std::optional<QJsonObject> JsonBody::optionalObject(const QString& key) const
{
    const auto value = member(key);
    if (!value)
        return std::nullopt;
    if (!value->isObject())
        throw wrongType(key, "an object");
    return value->toObject();
}
