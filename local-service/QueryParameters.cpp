/*
 * Reads query items by name and turns them into text, whole numbers or flags. Every lookup goes
 * through text(), so a missing item is told apart from an empty one in a single place, and the
 * other integer forms build on the optional integer(). Only a missing item gets the fallback.
 */
#include "QueryParameters.h"

#include "RequestError.h"
#include "ServiceRequest.h"

QueryParameters::QueryParameters(const ServiceRequest& request)
    : m_items(request.query)
{
}

std::optional<QString> QueryParameters::text(const QString& name) const
{
    if (!m_items.hasQueryItem(name))
        return std::nullopt;
    // When a name is repeated, the first item counts.
    return m_items.queryItemValue(name, QUrl::FullyDecoded);
}

std::optional<qint64> QueryParameters::integer(const QString& name) const
{
    const auto value = text(name);
    if (!value)
        return std::nullopt;
    bool ok = false;
    // Empty text and numbers beyond 64 bits fail here too, so "limit=" is refused and does not get
    // the fallback.
    const qint64 number = value->toLongLong(&ok);
    if (!ok)
        throw RequestError::badRequest(QStringLiteral("\"%1\" must be a whole number.").arg(name));
    return number;
}

qint64 QueryParameters::integer(const QString& name, qint64 fallback) const
{
    return integer(name).value_or(fallback);
}

qint64 QueryParameters::requiredInteger(const QString& name) const
{
    const auto number = integer(name);
    if (!number)
        throw RequestError::badRequest(QStringLiteral("\"%1\" is required.").arg(name));
    return *number;
}

qint64 QueryParameters::limit(qint64 fallback, qint64 maximum) const
{
    // The fallback passes through the range check as well, so it has to lie in 1 to `maximum`
    // itself.
    const qint64 value = integer(QStringLiteral("limit"), fallback);
    if (value < 1 || value > maximum)
        throw RequestError::badRequest(QStringLiteral("\"limit\" must be 1 to %1.").arg(maximum));
    return value;
}

bool QueryParameters::flag(const QString& name, bool fallback) const
{
    const auto value = text(name);
    if (!value)
        return fallback;
    if (*value == QLatin1String("true"))
        return true;
    if (*value == QLatin1String("false"))
        return false;
    throw RequestError::badRequest(QStringLiteral("\"%1\" must be true or false.").arg(name));
}
