/*
 * Checks the profile route of a local service over HTTP: the envelope it answers with, the tokens
 * it refuses and the record it keeps of past requests. The tests sign in through the fixture, pick
 * tokens out of the JSON result and send them back as bearer headers, while small helpers forge
 * tokens with a foreign signature or altered claims. Token lifetime and issuer are changed in the
 * middle of some tests, so their order relative to sign-in decides the outcome.
 */
#include "ServiceFixture.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>

namespace {
// JWT segments are base64url without "=" padding, so both options are needed for a forged token to
// have the right form.
QByteArray part(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A token of the right shape signed with a key that is not the service's.
QString signedElsewhere(const QJsonObject& claims)
{
    const QByteArray input = part({ { QStringLiteral("alg"), QStringLiteral("HS256") },
                                      { QStringLiteral("typ"), QStringLiteral("at+jwt") } })
        + '.' + part(claims);
    // The signature covers the encoded header and claims joined by a dot, as HS256 requires, so
    // only the key is wrong.
    const QByteArray signature = QMessageAuthenticationCode::hash(input, "another key", QCryptographicHash::Sha256);
    return QString::fromLatin1(input + '.' + signature.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The token with its claims replaced and its original signature kept.
QString withClaims(const QString& token, const QJsonObject& claims)
{
    // Segment 1 holds the claims between header and signature. The token must contain at least one
    // dot, or the index is out of range.
    QList<QByteArray> parts = token.toLatin1().split('.');
    parts[1] = part(claims);
    return QString::fromLatin1(parts.join('.'));
}
} // namespace

using UserRoute = ServiceFixture;

TEST_F(UserRoute, AnswersTheSignedInUsersProfileInsideTheEnvelope)
{
    const QJsonObject tokens = signIn();
    const auto response = get(QStringLiteral("/api/v1/user"), bearer(text(tokens, "access_token")));
    ASSERT_EQ(response.status, 200);
    EXPECT_TRUE(response.header("Content-Type").startsWith("application/json"));
    const QJsonObject envelope = response.json();
    EXPECT_EQ(text(envelope, "status"), QStringLiteral("success"));
    const QJsonObject profile = envelope.value(QStringLiteral("data")).toObject();
    EXPECT_EQ(profile.value(QStringLiteral("id")).toInteger(), 1);
    EXPECT_EQ(text(profile, "email"), QStringLiteral("demo@quenlark.test"));
    EXPECT_EQ(text(profile, "username"), QStringLiteral("demo"));
    EXPECT_EQ(text(profile, "profile_picture_url"), service.baseUrl().toString() + QStringLiteral("/demo-assets/avatar.png"));
    EXPECT_TRUE(profile.value(QStringLiteral("is_staff")).isBool());
}

TEST_F(UserRoute, RefusesEveryRequestWithoutAValidAccessTokenOfThisIssuer)
{
    const QJsonObject tokens = signIn();
    const QString access = text(tokens, "access_token");
    const QJsonObject accessClaims = claims(access);
    QJsonObject otherUser = accessClaims;
    otherUser.insert(QStringLiteral("sub"), QStringLiteral("2"));
    QJsonObject longer = accessClaims;
    // The value is in seconds, so this asks for one more day.
    longer.insert(QStringLiteral("exp"), accessClaims.value(QStringLiteral("exp")).toInteger() + 86400);

    // Each case departs from a working request in one respect. The id token comes from the same
    // sign-in, so being issued there is not enough, and the "other key" token repeats valid
    // claims, so its claims give no reason to refuse it.
    const QList<QPair<const char*, LoopbackHttp::Headers>> cases {
        { "no header", {} },
        { "empty bearer", { { "Authorization", "Bearer " } } },
        { "other scheme", { { "Authorization", "Basic " + access.toLatin1() } } },
        { "garbage", bearer(QStringLiteral("not.a.token")) },
        { "id token", bearer(text(tokens, "id_token")) },
        { "claims changed", bearer(withClaims(access, otherUser)) },
        { "lifetime stretched", bearer(withClaims(access, longer)) },
        { "other key", bearer(signedElsewhere(accessClaims)) },
    };
    for (const auto& [name, headers] : cases) {
        SCOPED_TRACE(name);
        const auto response = get(QStringLiteral("/api/v1/user"), headers);
        EXPECT_EQ(response.status, 401);
        EXPECT_EQ(text(response.json(), "status"), QStringLiteral("error"));
        EXPECT_EQ(text(response.json(), "code"), QStringLiteral("unauthorized"));
        EXPECT_FALSE(text(response.json(), "message").isEmpty());
        EXPECT_TRUE(response.header("WWW-Authenticate").startsWith("Bearer"));
    }
    // The untouched token still works, so the refusals above come from what each case changed and
    // not from a bad sign-in.
    EXPECT_EQ(get(QStringLiteral("/api/v1/user"), bearer(access)).status, 200);
}

TEST_F(UserRoute, AnExpiredTokenIsRefusedUntilARefreshReplacesIt)
{
    // Set before signing in, because the token takes its lifetime when it is issued. With zero
    // seconds it is already expired on first use and the test need not wait.
    service.setAccessTokenLifetime(0);
    QString clientId;
    const QJsonObject expired = signIn(&clientId);
    EXPECT_EQ(expired.value(QStringLiteral("expires_in")).toInt(), 0);
    EXPECT_EQ(get(QStringLiteral("/api/v1/user"), bearer(text(expired, "access_token"))).status, 401);

    // Raised before the refresh, or the replacement would be expired at birth too.
    service.setAccessTokenLifetime(60);
    const auto refreshed = postForm(QStringLiteral("/oauth2/token"), QUrlQuery {
        { QStringLiteral("grant_type"), QStringLiteral("refresh_token") },
        { QStringLiteral("refresh_token"), text(expired, "refresh_token") },
        { QStringLiteral("client_id"), clientId },
    });
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_EQ(get(QStringLiteral("/api/v1/user"), bearer(text(refreshed.json(), "access_token"))).status, 200);
}

TEST_F(UserRoute, TokensOfAnEarlierIssuerAreRefused)
{
    const QString access = text(signIn(), "access_token");
    // The token is fetched first so that it carries the old issuer. Requests still go to the same
    // address, so only the issuer differs.
    service.setIssuerUrl(service.baseUrl().toString() + QStringLiteral("/elsewhere"));
    EXPECT_EQ(get(QStringLiteral("/api/v1/user"), bearer(access)).status, 401);
}

TEST_F(UserRoute, KeepsTheLastRequestForTestsToInspect)
{
    // Must run before the first GET of this path, while there is nothing to find.
    EXPECT_FALSE(service.lastRequest(QStringLiteral("GET"), QStringLiteral("/api/v1/user")));
    get(QStringLiteral("/api/v1/user?cursor=a%20b%2Bc"), { { "X-User-Email", "demo@quenlark.test" } });
    // The lookup uses the path without its query. The request carried no token, yet it is
    // recorded.
    const auto request = service.lastRequest(QStringLiteral("GET"), QStringLiteral("/api/v1/user"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, QStringLiteral("GET"));
    EXPECT_EQ(request->path, QStringLiteral("/api/v1/user"));
    // The value is decoded once: %20 becomes a space and %2B a plus sign, giving "a b+c".
    EXPECT_EQ(request->queryValue(QStringLiteral("cursor")), QStringLiteral("a b+c"));
    EXPECT_EQ(request->header("x-user-email"), "demo@quenlark.test");

    postForm(QStringLiteral("/oauth2/token"), QUrlQuery { { QStringLiteral("grant_type"), QStringLiteral("refresh_token") } });
    const auto token = service.lastRequest(QStringLiteral("POST"), QStringLiteral("/oauth2/token"));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->formFields().queryItemValue(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
}
