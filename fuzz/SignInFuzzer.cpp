// Feeds arbitrary bytes to the readers of the sign-in server's answers: the token endpoint's
// answer, the tokens it holds (read as JWTs for their claims) and the discovery document. A
// session made from an accepted token answer must be stored and read back with its tokens and
// its expiry. A decoding error is the expected outcome of most inputs; anything else is a fault.
#include "Auth/JWT.h"
#include "Auth/OAuthMetadata.h"
#include "Auth/StoredSession.h"
#include "Auth/TokenResponse.h"
#include "Support/JSONDecodeError.h"

#include <QDateTime>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void readClaims(const std::optional<QString>& token)
{
    if (const auto claims = JWT::claims(token))
        (void)JWT::displayName(*claims);
    if (token)
        (void)JWT::issuer(*token);
}

void readTokenAnswer(const QByteArray& body)
{
    TokenResponse response;
    try {
        response = TokenResponse::decode(body);
    } catch (const JSONDecodeError&) {
        return;
    }
    readClaims(response.accessToken);
    readClaims(response.idToken);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1709632800000, Qt::UTC);
    const StoredSession session = StoredSession {QStringLiteral("old"), QStringLiteral("refresh"), std::nullopt, now}
                                      .refreshing(response, now);
    // Throws when the session cannot be stored, which the fuzzer reports.
    const StoredSession stored = StoredSession::decode(session.encode());
    if (stored.accessToken != session.accessToken || stored.refreshToken != session.refreshToken
        || stored.idToken != session.idToken || stored.expiresAt.has_value() != session.expiresAt.has_value())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    readTokenAnswer(body);
    readClaims(QString::fromUtf8(body));
    // The same bytes as the claims of a token, so that the claims reader sees any JSON.
    readClaims(QStringLiteral("eyJhbGciOiJSUzI1NiJ9.")
        + QString::fromLatin1(body.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QStringLiteral(".c2ln"));
    try {
        (void)OAuthMetadata::decode(body);
    } catch (const JSONDecodeError&) {
    }
    return 0;
}
