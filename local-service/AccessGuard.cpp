/*
 * Turns a request's Authorization header into the subject of a verified access token, and builds
 * the 401 reply for requests that have none.
 */
#include "AccessGuard.h"

#include "Envelope.h"
#include "ServiceRequest.h"
#include "ServiceSettings.h"
#include "TokenIssuer.h"

#include <QDateTime>

AccessGuard::AccessGuard(const ServiceSettings& settings, const TokenIssuer& issuer)
    : m_settings(settings)
    , m_issuer(issuer)
{
}

std::optional<QString> AccessGuard::subject(const ServiceRequest& request) const
{
    const QByteArray authorization = request.header("Authorization");
    const QByteArray scheme = "bearer ";
    // The scheme matches in any letter case, so "BEARER abc" is accepted too; the token itself is
    // cut from the unaltered header because its case matters.
    if (!authorization.toLower().startsWith(scheme))
        return std::nullopt;
    const QString token = QString::fromLatin1(authorization.mid(scheme.size()).trimmed());
    const auto claims = m_issuer.verifyAccessToken(token, m_settings.issuer(), QDateTime::currentSecsSinceEpoch());
    if (!claims)
        return std::nullopt;
    // A missing "sub" claim is not a string either, so verified claims that name nobody are
    // refused.
    const QJsonValue subject = claims->value(QStringLiteral("sub"));
    if (!subject.isString())
        return std::nullopt;
    return subject.toString();
}

ServiceReply AccessGuard::rejection()
{
    ServiceReply reply = Envelope::error(401, QStringLiteral("The access token is missing, invalid or expired."),
        QStringLiteral("unauthorized"));
    reply.headers.emplaceBack("WWW-Authenticate", "Bearer error=\"invalid_token\"");
    return reply;
}
