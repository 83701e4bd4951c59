/*
 * Reads the token endpoint's JSON answer; the refresh token, the id token and the lifetime may
 * each be missing and then stay absent.
 */
#include "Auth/TokenResponse.h"

#include "Support/JSONReader.h"

TokenResponse TokenResponse::decode(const QByteArray& json)
{
    const JSONObjectReader reader = JSONObjectReader::fromBytes(json);
    return TokenResponse {
        reader.string(QStringLiteral("access_token")),
        reader.optionalString(QStringLiteral("refresh_token")),
        reader.optionalString(QStringLiteral("id_token")),
        reader.optionalNumber(QStringLiteral("expires_in")),
    };
}
