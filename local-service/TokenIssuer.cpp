/*
 * Builds and checks signed tokens of three base64url parts joined by dots: header, claims and
 * signature. Both token makers pass their claims to sign(), which encodes header and claims and
 * appends an HMAC-SHA256 over those two encoded parts. verifyAccessToken() walks the same path
 * back, recomputing the signature before it decodes anything. Everything rests on the one key in
 * m_key, so a token verifies only while the key that signed it is still set.
 */
#include "TokenIssuer.h"

#include "DemoUser.h"

#include <QJsonDocument>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {
// Access tokens carry their own type so that an ID token is never taken as one.
const QByteArray accessTokenType = "at+jwt";
const QByteArray idTokenType = "JWT";

// Padding is left out, as JSON Web Tokens require: a 32-byte signature becomes 43 characters
// rather than 44.
constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray encodePart(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(base64Url);
}

std::optional<QJsonObject> decodePart(const QByteArray& part)
{
    // Decoding accepts the missing padding, but a character outside the base64url alphabet ends it
    // with an error instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(part,
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Malformed JSON gives a null document, which the next test refuses together with arrays.
    const QJsonDocument document = QJsonDocument::fromJson(*decoded);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// Compares in time independent of where the texts differ.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    char difference = 0;
    // Differing bits pile up in `difference` and the loop has no early exit, so its length depends
    // on the size alone.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= char(a[i] ^ b[i]);
    return difference == 0;
}
} // namespace

TokenIssuer::TokenIssuer()
    : m_key(keySize, Qt::Uninitialized)
{
    // The buffer starts uninitialized and is filled as 32 / 4 = 8 words, so keySize must stay a
    // multiple of four.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(m_key.data()), m_key.size() / 4);
}

// Replaces the constructor's random key; tokens signed with the former key fail verification from
// then on.
void TokenIssuer::setKey(const QByteArray& key)
{
    Q_ASSERT(key.size() == keySize);
    m_key = key;
}

QString TokenIssuer::accessToken(const QString& issuer, const DemoUser& user, qint64 issuedAt, int lifetime) const
{
    return sign(accessTokenType, QJsonObject {
        { QStringLiteral("iss"), issuer },
        { QStringLiteral("sub"), user.subject() },
        { QStringLiteral("email"), user.email },
        { QStringLiteral("iat"), issuedAt },
        { QStringLiteral("exp"), issuedAt + lifetime },
    });
}

QString TokenIssuer::idToken(const QString& issuer, const DemoUser& user, const QString& audience,
    qint64 issuedAt, int lifetime) const
{
    return sign(idTokenType, QJsonObject {
        { QStringLiteral("iss"), issuer },
        { QStringLiteral("sub"), user.subject() },
        { QStringLiteral("aud"), audience },
        { QStringLiteral("email"), user.email },
        { QStringLiteral("name"), user.name },
        { QStringLiteral("given_name"), user.givenName },
        { QStringLiteral("family_name"), user.familyName },
        { QStringLiteral("picture"), user.pictureUrl },
        { QStringLiteral("iat"), issuedAt },
        { QStringLiteral("exp"), issuedAt + lifetime },
    });
}

std::optional<QJsonObject> TokenIssuer::verifyAccessToken(const QString& token, const QString& issuer, qint64 now) const
{
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const QByteArray signingInput = parts[0] + '.' + parts[1];
    // The received text itself is hashed, not a re-encoding of it, so no difference in JSON layout
    // can matter.
    if (!sameBytes(signature(signingInput).toBase64(base64Url), parts[2]))
        return std::nullopt;
    const auto header = decodePart(parts[0]);
    const auto claims = decodePart(parts[1]);
    if (!header || !claims)
        return std::nullopt;
    if (header->value(QStringLiteral("alg")) != QStringLiteral("HS256")
        || header->value(QStringLiteral("typ")) != QString::fromLatin1(accessTokenType))
        return std::nullopt;
    // A token issued at 1000 with lifetime 60 passes at 1059 and is refused at 1060. A missing or
    // non-numeric expiry is refused too.
    const QJsonValue expiry = claims->value(QStringLiteral("exp"));
    if (!expiry.isDouble() || now >= expiry.toInteger())
        return std::nullopt;
    if (claims->value(QStringLiteral("iss")) != issuer)
        return std::nullopt;
    return claims;
}

QString TokenIssuer::sign(const QByteArray& type, const QJsonObject& claims) const
{
    const QJsonObject header {
        { QStringLiteral("alg"), QStringLiteral("HS256") },
        { QStringLiteral("typ"), QString::fromLatin1(type) },
    };
    const QByteArray signingInput = encodePart(header) + '.' + encodePart(claims);
    return QString::fromLatin1(signingInput + '.' + signature(signingInput).toBase64(base64Url));
}

QByteArray TokenIssuer::signature(const QByteArray& signingInput) const
{
    return QMessageAuthenticationCode::hash(signingInput, m_key, QCryptographicHash::Sha256);
}
