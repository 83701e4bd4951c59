/*
 * Exercises the sign-in building blocks by calling them directly: PKCE values, token claims, the
 * URLs sent to the browser, the judging of the callback, and the error texts. The tests follow the
 * order of a sign-in only loosely and share no state, so each can run alone. Where one rule has
 * many inputs, a local table lists them and a loop prints the offending input on failure. Expected
 * URLs and messages are compared as whole strings, so a change in order, escaping or wording shows
 * up here.
 */
#include "Auth/JWT.h"
#include "Auth/OAuthClient.h"
#include "Auth/OAuthError.h"
#include "Auth/PKCE.h"

#include "UnsignedToken.h"
#include "support/ScopedDefaults.h"

#include <QJsonDocument>
#include <QUrlQuery>
#include <gtest/gtest.h>

using auth_fixture::token;


TEST(PKCE, ValuesHaveTheirLengthsAndAlphabet)
{
    // The arguments count random bytes, while the sizes below count characters of unpadded
    // base64url, six bits each. 32 bytes are 256 bits, so 43 characters; 16 bytes are 128 bits, so
    // 22. The challenge encodes a 32-byte SHA-256 digest and is 43 long again.
    const QString verifier = PKCE::randomURLSafeString(32);
    const QString state = PKCE::randomURLSafeString(16);
    const QString challenge = PKCE::codeChallenge(verifier);
    EXPECT_EQ(verifier.size(), 43);
    EXPECT_EQ(state.size(), 22);
    EXPECT_EQ(challenge.size(), 43);
    // Plain base64 would use these three characters, and each has a meaning of its own in a query
    // string.
    for (const QString& value : {verifier, state, challenge})
        EXPECT_FALSE(value.contains(QLatin1Char('+')) || value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('=')));
    // A second draw must differ, which catches a generator that returns a fixed value or restarts
    // from the same seed.
    EXPECT_NE(verifier, PKCE::randomURLSafeString(32));
    // Checked against an independent SHA-256 and base64url.
    EXPECT_EQ(PKCE::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
        QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(JWT, ReadsClaimsAndNames)
{
    // A missing token, one without dots and one whose middle part is not base64url all give an
    // empty result instead of an exception.
    EXPECT_FALSE(JWT::claims(std::nullopt));
    EXPECT_FALSE(JWT::claims(QStringLiteral("nodots")));
    EXPECT_FALSE(JWT::claims(QStringLiteral("a.!!!.c")));
    // This payload decodes and is valid JSON, but claims must be an object, so an array is refused
    // too.
    EXPECT_FALSE(JWT::claims(QStringLiteral("a.") + PKCE::base64URL("[1]") + QStringLiteral(".c")));
    const QString iss = token({{QStringLiteral("iss"), QStringLiteral("https://auth.example/")}});
    EXPECT_EQ(JWT::issuer(iss), QStringLiteral("https://auth.example/"));
    // A claim of the wrong type counts as absent; the number 5 is not turned into text.
    EXPECT_FALSE(JWT::issuer(token({{QStringLiteral("iss"), 5}})));

    // The rows fix the order of choice: a trimmed "name" wins, and when it is blank or not a
    // string, the given and family names are used, joined by a space if both exist. With none of
    // them there is no name, rather than an empty one.
    const struct {
        QJsonObject claims;
        std::optional<QString> name;
    } names[] = {
        {{{QStringLiteral("name"), QStringLiteral("  Ada Lovelace \n")}}, QStringLiteral("Ada Lovelace")},
        {{{QStringLiteral("name"), QStringLiteral("   ")}, {QStringLiteral("given_name"), QStringLiteral(" Ada ")}}, QStringLiteral("Ada")},
        {{{QStringLiteral("given_name"), QStringLiteral("Ada")}, {QStringLiteral("family_name"), QStringLiteral("King")}}, QStringLiteral("Ada King")},
        {{{QStringLiteral("family_name"), QStringLiteral("King")}, {QStringLiteral("name"), 3}}, QStringLiteral("King")},
        {{}, std::nullopt},
    };
    for (const auto& c : names)
        EXPECT_EQ(JWT::displayName(c.claims), c.name);
}

TEST(OAuthClient, DiscoveryURLJoinsWithOneSlash)
{
    // The three issuers have no path, a bare slash, and a path ending in a slash. The suffix goes
    // after the issuer's own path, so "/tenant/" stays in front of it.
    EXPECT_EQ(OAuthClient::discoveryURL(QUrl(QStringLiteral("https://a.example"))).toString(),
        QStringLiteral("https://a.example/.well-known/oauth-authorization-server"));
    EXPECT_EQ(OAuthClient::discoveryURL(QUrl(QStringLiteral("https://a.example/"))).toString(),
        QStringLiteral("https://a.example/.well-known/oauth-authorization-server"));
    EXPECT_EQ(OAuthClient::discoveryURL(QUrl(QStringLiteral("https://a.example/tenant/"))).toString(),
        QStringLiteral("https://a.example/tenant/.well-known/oauth-authorization-server"));
}

TEST(OAuthClient, AuthorizationURLCarriesSevenItemsInOrder)
{
    testing_support::ScopedDefaults scope;
    OAuthMetadata metadata;
    // The query already on the endpoint is there to be lost: "old=1" does not appear in the
    // expected URL, since the seven items replace it.
    metadata.authorizationEndpoint = QUrl(QStringLiteral("https://a.example/authorize?old=1"));
    const QUrl url = OAuthClient::authorizationURL(metadata, QStringLiteral("client+1"), QStringLiteral("st"), QStringLiteral("ch"));
    // The fully encoded form makes the escapes visible. The plus in "client+1" must become %2B,
    // because a form decoder would read a bare one as a space.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
        QStringLiteral("https://a.example/authorize?response_type=code&client_id=client%2B1"
                       "&redirect_uri=quenlark://auth/callback&scope=openid%20profile%20email%20offline_access"
                       "&state=st&code_challenge=ch&code_challenge_method=S256"));
}

TEST(OAuthClient, CallbackChecksStateFirst)
{
    const QString expected = QStringLiteral("good");
    // Turns the outcome into a value the table can hold: the error thrown, or nothing when the
    // callback is accepted. The code itself is dropped here and checked at the end of the test.
    const auto errorOf = [&](const char* callback) -> std::optional<OAuthError> {
        try {
            OAuthClient::codeFromCallback(QUrl(QString::fromLatin1(callback)), expected);
        } catch (const OAuthError& error) {
            return error;
        }
        return std::nullopt;
    };
    using Kind = OAuthError::Kind;
    // No kind means the callback is accepted; an empty message means the text is not compared. A
    // wrong state outranks an error in the same callback, so the description sent with "evil" is
    // never shown. After that, an error outranks a code, and its description is preferred to its
    // name. Presence depends on the equals sign: "code=" is accepted and "error=" fails the
    // sign-in, while a bare "code" or "error" counts as absent.
    const struct {
        const char* callback;
        std::optional<Kind> kind;
        QString message;
    } cases[] = {
        {"quenlark://auth/callback?code=c&state=good", std::nullopt, {}},
        {"quenlark://auth/callback?code=&state=good", std::nullopt, {}},
        {"quenlark://auth/callback?code=c", Kind::stateMismatch, {}},
        {"quenlark://auth/callback?code=c&state=", Kind::stateMismatch, {}},
        {"quenlark://auth/callback?error=denied&error_description=No&state=evil", Kind::stateMismatch,
            QStringLiteral("The sign-in response didn't match this request. Please try again.")},
        {"quenlark://auth/callback?state=good&error=denied&error_description=You%20said%20no", Kind::tokenExchangeFailed,
            QStringLiteral("Couldn't complete sign-in. You said no")},
        // Form-encoded: "+" is a space, "%2B" a plus.
        {"quenlark://auth/callback?state=good&error=access_denied&error_description=End-User+aborted+interaction%2B", Kind::tokenExchangeFailed,
            QStringLiteral("Couldn't complete sign-in. End-User aborted interaction+")},
        {"quenlark://auth/callback?state=good&error=denied&code=c", Kind::tokenExchangeFailed, QStringLiteral("Couldn't complete sign-in. denied")},
        {"quenlark://auth/callback?state=good&error&code=c", std::nullopt, {}},
        {"quenlark://auth/callback?state=good&error=", Kind::tokenExchangeFailed, QStringLiteral("Couldn't complete sign-in. ")},
        {"quenlark://auth/callback?state=good", Kind::callbackMissingCode,
            QStringLiteral("The sign-in service didn't return an authorization code.")},
        {"quenlark://auth/callback?state=good&code", Kind::callbackMissingCode, {}},
    };
    for (const auto& c : cases) {
        const auto error = errorOf(c.callback);
        // Stops the test on a mismatch, so that the kind dereferenced below is known to be set
        // whenever there is an error.
        ASSERT_EQ(error.has_value(), c.kind.has_value()) << c.callback;
        if (!error)
            continue;
        EXPECT_EQ(error->kind(), *c.kind) << c.callback;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(error->message(), c.message) << c.callback;
        }
    }
    // When the code is repeated, the first one is taken.
    EXPECT_EQ(OAuthClient::codeFromCallback(QUrl(QStringLiteral("quenlark://auth/callback?code=abc&code=x&state=good")), expected),
        QStringLiteral("abc"));
}

TEST(OAuthClient, ServerTextIsBounded)
{
    const QString longText(5000, QLatin1Char('x'));
    const QString shown = OAuthError::tokenExchangeFailed(OAuthError::serverText(longText)).message();
    // The bound covers the whole message. Its fixed opening takes 27 characters, so fewer than 373
    // of the 5000 may remain, and the ellipsis shows that text was cut.
    EXPECT_LT(shown.size(), 400);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

TEST(OAuthClient, SignUpURLStaysOnTheIssuerOrigin)
{
    const QUrl issuer(QStringLiteral("https://auth.example"));
    // A null expectation means that no sign-up URL is offered. Scheme, host and port must match
    // the issuer as written, so even an explicit 443 is refused, and an empty session id counts as
    // none. On success only the path changes; query and fragment are kept.
    const struct {
        const char* response;
        const char* expected;
    } cases[] = {
        {"https://auth.example/login?authorization_session_id=s1#top", "https://auth.example/sign-up?authorization_session_id=s1#top"},
        {"https://auth.example:443/login?authorization_session_id=s1", nullptr},
        {"https://other.example/login?authorization_session_id=s1", nullptr},
        {"http://auth.example/login?authorization_session_id=s1", nullptr},
        {"https://auth.example/login?authorization_session_id=", nullptr},
        {"https://auth.example/login", nullptr},
    };
    for (const auto& c : cases) {
        const auto url = OAuthClient::signUpURL(QUrl(QString::fromLatin1(c.response)), issuer);
        if (!c.expected)
            EXPECT_FALSE(url.has_value()) << c.response;
        else
            EXPECT_EQ(url, QUrl(QString::fromLatin1(c.expected))) << c.response;
    }
}

TEST(OAuthError, Texts)
{
    // The detail is appended to a fixed sentence for each kind; a cancelled sign-in has no detail
    // to add.
    EXPECT_EQ(OAuthError::discoveryFailed(QStringLiteral("x")).message(), QStringLiteral("Couldn't reach the sign-in service. x"));
    EXPECT_EQ(OAuthError::registrationFailed(QStringLiteral("x")).message(),
        QStringLiteral("Couldn't register this app with the sign-in service. x"));
    EXPECT_EQ(OAuthError::cancelled().message(), QStringLiteral("Sign-in was cancelled."));
}
