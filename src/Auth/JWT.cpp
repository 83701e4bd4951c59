/*
 * Decodes a token's payload into a JSON object and picks the issuer or a display name from it;
 * input that is absent, malformed or lacks the value gives nullopt instead of an exception.
 */
#include "Auth/JWT.h"

#include <QJsonDocument>

namespace JWT {

std::optional<QJsonObject> claims(const std::optional<QString>& token)
{
    if (!token)
        return std::nullopt;
    const QStringList pieces = token->split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    QByteArray payload = pieces.at(1).toLatin1();
    // Tokens use the URL-safe alphabet and usually drop the padding, while the decoder here
    // expects standard Base64: a payload of 10 characters gets two '=' to reach 12.
    payload.replace('-', '+').replace('_', '/');
    while (payload.size() % 4 != 0)
        payload.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QString> displayName(const QJsonObject& claims)
{
    const QString name = claims.value(QStringLiteral("name")).toString().trimmed();
    if (!name.isEmpty())
        return name;
    // Either part is enough alone: a family name without a given name comes back with no leading
    // space.
    QStringList parts;
    for (const QString& key : {QStringLiteral("given_name"), QStringLiteral("family_name")}) {
        const QString part = claims.value(key).toString().trimmed();
        if (!part.isEmpty())
            parts.append(part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char(' '));
}

std::optional<QString> issuer(const QString& token)
{
    const auto payload = claims(token);
    if (!payload)
        return std::nullopt;
    const QJsonValue iss = payload->value(QStringLiteral("iss"));
    if (!iss.isString())
        return std::nullopt;
    return iss.toString();
}

} // namespace JWT
