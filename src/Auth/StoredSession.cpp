/*
 * Converts the session to and from its stored JSON and merges a token answer into it. encode and
 * decode must agree on the key names, or a saved session would not load again. Merging builds a
 * new session and leaves this one unchanged.
 */
#include "Auth/StoredSession.h"

#include "Auth/TokenResponse.h"
#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"
#include "Support/ReferenceDate.h"

#include <cmath>

QByteArray StoredSession::encode() const
{
    JSONObjectWriter writer;
    writer.add(QStringLiteral("accessToken"), accessToken);
    writer.addOptional(QStringLiteral("refreshToken"), refreshToken);
    writer.addOptional(QStringLiteral("idToken"), idToken);
    writer.addOptional(QStringLiteral("expiresAt"), expiresAt);
    return writer.toJson();
}

StoredSession StoredSession::decode(const QByteArray& json)
{
    const JSONObjectReader reader = JSONObjectReader::fromBytes(json);
    return StoredSession {
        reader.string(QStringLiteral("accessToken")),
        reader.optionalString(QStringLiteral("refreshToken")),
        reader.optionalString(QStringLiteral("idToken")),
        reader.optionalDate(QStringLiteral("expiresAt")),
    };
}

StoredSession StoredSession::refreshing(const TokenResponse& response, const QDateTime& now) const
{
    StoredSession merged;
    merged.accessToken = response.accessToken;
    // A token answer may leave out the refresh token, and the one already held then stays in use.
    // Dropping it would make this the last refresh the session could do. The id token is carried
    // over in the same way.
    merged.refreshToken = response.refreshToken ? response.refreshToken : refreshToken;
    merged.idToken = response.idToken ? response.idToken : idToken;
    // Without a lifetime the old expiry would already be near or past and every request
    // would refresh again; an unknown expiry is honest and waits for the service's 401.
    if (response.expiresIn && std::isfinite(*response.expiresIn))
        merged.expiresAt = ReferenceDate::secondsAfter(now, *response.expiresIn);
    return merged;
}
