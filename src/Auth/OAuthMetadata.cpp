/*
 * Decodes the sign-in server's description of its endpoints and fails as a whole when an address
 * in it does not parse, so a caller does not receive half-filled metadata.
 */
#include "Auth/OAuthMetadata.h"

#include "Support/JSONDecodeError.h"
#include "Support/JSONReader.h"

namespace {

QUrl url(const QString& key, const QString& text)
{
    const QUrl parsed(text, QUrl::StrictMode);
    if (text.isEmpty() || !parsed.isValid())
        throw JSONDecodeError(QStringLiteral("\"%1\" is not a valid URL.").arg(key));
    return parsed;
}

} // namespace

OAuthMetadata OAuthMetadata::decode(const QByteArray& json)
{
    const JSONObjectReader reader = JSONObjectReader::fromBytes(json);
    const QString authorizationKey = QStringLiteral("authorization_endpoint");
    const QString tokenKey = QStringLiteral("token_endpoint");
    const QString registrationKey = QStringLiteral("registration_endpoint");
    OAuthMetadata metadata {
        reader.string(QStringLiteral("issuer")),
        url(authorizationKey, reader.string(authorizationKey)),
        url(tokenKey, reader.string(tokenKey)),
        std::nullopt,
    };
    // A server without a registration endpoint leaves this absent. One that is given but
    // malformed, even as an empty string, fails the decoding just as a required address does.
    if (const auto registration = reader.optionalString(registrationKey))
        metadata.registrationEndpoint = url(registrationKey, *registration);
    return metadata;
}
