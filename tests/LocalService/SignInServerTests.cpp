/*
 * Exercises the sign-in endpoints over loopback HTTP: discovery, client registration, the
 * authorization request, the login and sign-up pages, and the code and refresh grants. The fixture
 * gives each test a service of its own, so client lists and request counts start empty. The tables
 * of refusals begin with a request that would succeed and alter one item, which ties the status
 * and error to that item. Codes and refresh tokens are single-use, so the order of the requests
 * within a test matters.
 */
#include "ServiceFixture.h"
#include "support/Await.h"
#include "support/ScriptedWebAuthSession.h"

#include <QJsonArray>

namespace {
QString item(const QUrl& url, const char* name)
{
    // Decoded fully, so that a percent-encoded value compares equal to plain text. A missing item
    // reads as an empty string, which the tests take as absence.
    return QUrlQuery(url).queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
}
} // namespace

using SignInServer = ServiceFixture;

TEST_F(SignInServer, DiscoveryNamesTheIssuerWithoutTrailingSlashAndEndpointsOnTheServiceOrigin)
{
    const QString base = service.baseUrl().toString();
    struct Case {
        QString configured;
        QString issuer;
        QString documentPath;
    };
    const Case cases[] {
        { QString(), base, QString() },
        { base + QStringLiteral("/"), base, QString() },
        { base + QStringLiteral("/tenant/"), base + QStringLiteral("/tenant"), QStringLiteral("/tenant") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured.toStdString());
        // Set on the running service, so each pass also needs the new issuer to show in the very
        // next answer, without a restart.
        service.setIssuerUrl(c.configured);
        const auto response = get(c.documentPath + QStringLiteral("/.well-known/oauth-authorization-server"));
        ASSERT_EQ(response.status, 200);
        const QJsonObject document = response.json();
        EXPECT_EQ(text(document, "issuer"), c.issuer);
        for (const char* endpoint : { "authorization_endpoint", "token_endpoint", "registration_endpoint" }) {
            // Only the origin is compared: the slash after the base keeps port 5000 from matching
            // 50001, and an endpoint below /tenant would pass too.
            EXPECT_TRUE(text(document, endpoint).startsWith(base + QLatin1Char('/'))) << endpoint;
        }
        // An issuer with a path has its document below that path alone. A copy at the root would
        // name an issuer that does not match where it was found.
        if (!c.documentPath.isEmpty()) {
            EXPECT_EQ(get(QStringLiteral("/.well-known/oauth-authorization-server")).status, 404);
        }
    }
}

TEST_F(SignInServer, RegistrationAnswersANewClientIdAndKeepsWhatTheClientSent)
{
    const QString first = registerClient();
    // Two URIs here against one above, so the stored lists can be told apart by their sizes.
    const QString second = registerClient({ redirectUri, QStringLiteral("http://127.0.0.1:9/callback") });
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);

    const QList<RegisteredClient> clients = service.registeredClients();
    // The checks below go by index and so rely on the order of registration; stopping here on a
    // wrong size keeps clients[1] in range.
    ASSERT_EQ(clients.size(), 2);
    EXPECT_EQ(clients[0].clientId, first);
    EXPECT_EQ(clients[0].redirectUris, QStringList { redirectUri });
    EXPECT_EQ(text(clients[0].metadata, "token_endpoint_auth_method"), QStringLiteral("none"));
    EXPECT_EQ(clients[1].redirectUris.size(), 2);
}

TEST_F(SignInServer, RegistrationRefusesBodiesWithoutUsableRedirectUris)
{
    // The bodies go from no JSON at all, through JSON of the wrong shape or element type, to
    // strings that cannot serve as redirect URIs: one has no scheme, the other carries a fragment,
    // which OAuth does not allow there.
    const QByteArray bodies[] {
        "not json",
        "[]",
        "{}",
        R"({"redirect_uris": []})",
        R"({"redirect_uris": "quenlark://auth/callback"})",
        R"({"redirect_uris": [42]})",
        R"({"redirect_uris": ["/auth/callback"]})",
        R"({"redirect_uris": ["quenlark://auth/callback#part"]})",
    };
    for (const QByteArray& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        // Sent as raw bytes, because postJson takes an object and could not carry "not json" or a
        // list.
        const auto response = testing_support::await(http.send(url(QStringLiteral("/oauth2/register")), "POST",
            { { "Content-Type", "application/json" } }, body));
        EXPECT_EQ(response.status, 400);
        EXPECT_FALSE(text(response.json(), "error").isEmpty());
    }
    // Checked after the whole table, so a body that was answered with 400 but still stored a
    // client fails here.
    EXPECT_TRUE(service.registeredClients().isEmpty());
}

TEST_F(SignInServer, BrowserSignInEndsWithCodeAndStateAndTheCodeBuysTokensForTheDemoUser)
{
    // A lifetime chosen by the test gives expires_in and the token's own times a known number to
    // match.
    service.setAccessTokenLifetime(120);
    const QString clientId = registerClient();
    // The journal is shared with the browser, which adds an entry for its run, so the visited
    // pages can be read after the outcome is in.
    auto journal = std::make_shared<ScriptedWebAuthSession::Journal>();
    ScriptedWebAuthSession browser({}, journal);
    const auto outcome = testing_support::await(
        browser.run(authorizationUrl(clientId), QStringLiteral("quenlark"), false, nullptr));

    ASSERT_EQ(outcome.kind, WebAuthSession::Outcome::Kind::callback) << qPrintable(outcome.errorDescription);
    // The code and state travel in the query, so the rest of the callback must equal the
    // registered URI exactly.
    EXPECT_EQ(outcome.url.toString(QUrl::RemoveQuery), redirectUri);
    EXPECT_EQ(item(outcome.url, "state"), QStringLiteral("state-1"));
    const QString code = item(outcome.url, "code");
    ASSERT_FALSE(code.isEmpty());
    ASSERT_EQ(journal->size(), 1);
    // One page, the login page: the authorize address that redirected to it is not recorded as a
    // page.
    ASSERT_EQ(journal->first().pages.size(), 1);
    const QUrl loginPage = journal->first().pages.first();
    EXPECT_EQ(loginPage.adjusted(QUrl::RemovePath | QUrl::RemoveQuery), service.baseUrl());
    EXPECT_EQ(loginPage.path(), QStringLiteral("/login"));
    // This id ties the login page to the pending authorization request; the sign-up test carries
    // the same item over to the other page.
    EXPECT_FALSE(item(loginPage, "authorization_session_id").isEmpty());

    const auto response = postForm(QStringLiteral("/oauth2/token"), codeExchange(clientId, code));
    ASSERT_EQ(response.status, 200) << response.body.constData();
    // OAuth asks for this header on answers that hold tokens, so that no cache keeps them.
    EXPECT_EQ(response.header("Cache-Control"), "no-store");
    const QJsonObject tokens = response.json();
    EXPECT_EQ(text(tokens, "token_type"), QStringLiteral("Bearer"));
    EXPECT_EQ(tokens.value(QStringLiteral("expires_in")).toInt(), 120);
    EXPECT_FALSE(text(tokens, "refresh_token").isEmpty());

    const QString issuer = service.baseUrl().toString();
    const QJsonObject access = claims(text(tokens, "access_token"));
    EXPECT_EQ(text(access, "iss"), issuer);
    EXPECT_EQ(text(access, "sub"), QStringLiteral("1"));
    EXPECT_EQ(text(access, "email"), QStringLiteral("demo@quenlark.test"));
    // The moment of issue is unknown to the test, so the difference is compared: a token issued at
    // 1000 must expire at 1120.
    EXPECT_EQ(access.value(QStringLiteral("exp")).toInteger() - access.value(QStringLiteral("iat")).toInteger(), 120);

    const QJsonObject id = claims(text(tokens, "id_token"));
    EXPECT_EQ(text(id, "iss"), issuer);
    EXPECT_EQ(text(id, "sub"), QStringLiteral("1"));
    // An ID token is addressed to the client that asked for it, so its audience is the id from the
    // registration.
    EXPECT_EQ(text(id, "aud"), clientId);
    EXPECT_EQ(text(id, "email"), QStringLiteral("demo@quenlark.test"));
    EXPECT_EQ(text(id, "name"), QStringLiteral("Demo User"));
    EXPECT_EQ(text(id, "given_name"), QStringLiteral("Demo"));
    EXPECT_EQ(text(id, "family_name"), QStringLiteral("User"));
    EXPECT_TRUE(text(id, "picture").startsWith(issuer + QLatin1Char('/')));
    // Only the order of the two times is checked, since the 120 seconds were set for access
    // tokens.
    EXPECT_GT(id.value(QStringLiteral("exp")).toInteger(), id.value(QStringLiteral("iat")).toInteger());

    // Reading the claims proves nothing about the signature or acceptance; this request shows that
    // the service's own API takes the token.
    EXPECT_EQ(get(QStringLiteral("/api/v1/user"), bearer(text(tokens, "access_token"))).status, 200);
    EXPECT_EQ(service.tokenRequestCount(QStringLiteral("authorization_code")), 1);
}

TEST_F(SignInServer, ACodeIsSpentByItsFirstUseEvenAFailedOne)
{
    const QString clientId = registerClient();

    QUrlQuery wrongVerifier = codeExchange(clientId, authorizationCode(clientId));
    const QString spentByFailure = wrongVerifier.queryItemValue(QStringLiteral("code"));
    wrongVerifier.removeQueryItem(QStringLiteral("code_verifier"));
    // Changing the first letter from "d" to "e" keeps the length and the alphabet valid, so the
    // refusal comes from the digest no longer matching the challenge. The copy is needed because
    // replace() edits in place and verifier is a shared constant.
    wrongVerifier.addQueryItem(QStringLiteral("code_verifier"), QString(verifier).replace(0, 1, QLatin1Char('e')));
    auto response = postForm(QStringLiteral("/oauth2/token"), wrongVerifier);
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(text(response.json(), "error"), QStringLiteral("invalid_grant"));
    // Now the verifier is right and the code is still refused: the failed try used it up, so a
    // code allows a single guess at its verifier.
    EXPECT_EQ(postForm(QStringLiteral("/oauth2/token"), codeExchange(clientId, spentByFailure)).status, 400);

    // A new code is needed for the second half, which spends it by success instead of failure.
    const QString code = authorizationCode(clientId);
    EXPECT_EQ(postForm(QStringLiteral("/oauth2/token"), codeExchange(clientId, code)).status, 200);
    response = postForm(QStringLiteral("/oauth2/token"), codeExchange(clientId, code));
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(text(response.json(), "error"), QStringLiteral("invalid_grant"));
}

TEST_F(SignInServer, CodeExchangeChecksClientRedirectUriAndGrant)
{
    const QString otherUri = QStringLiteral("http://127.0.0.1:9/callback");
    // Both URIs are registered, so the "other redirect uri" case fails because the code was issued
    // for the first one, not because the second is unknown to the client.
    const QString clientId = registerClient({ redirectUri, otherUri });
    const QString otherClient = registerClient();
    struct Case {
        const char* name;
        QList<QPair<QString, QString>> changes;
        int status;
        QString error;
    };
    // The two kinds of client error differ: an unknown or absent client is invalid_client, while a
    // registered client presenting a code issued to someone else gets invalid_grant.
    const Case cases[] {
        { "unknown client", { { QStringLiteral("client_id"), QStringLiteral("nobody") } }, 400, QStringLiteral("invalid_client") },
        { "no client", { { QStringLiteral("client_id"), QString() } }, 400, QStringLiteral("invalid_client") },
        { "another client", { { QStringLiteral("client_id"), otherClient } }, 400, QStringLiteral("invalid_grant") },
        { "other redirect uri", { { QStringLiteral("redirect_uri"), otherUri } }, 400, QStringLiteral("invalid_grant") },
        { "no verifier", { { QStringLiteral("code_verifier"), QString() } }, 400, QStringLiteral("invalid_grant") },
        { "other grant", { { QStringLiteral("grant_type"), QStringLiteral("password") } }, 400, QStringLiteral("unsupported_grant_type") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass needs a fresh code. With a shared one, the first failed exchange could spend
        // it and the later cases would be refused for that instead of for their own change.
        QUrlQuery form = codeExchange(clientId, authorizationCode(clientId));
        for (const auto& [name, value] : c.changes) {
            // Removed before adding, since a query may hold the same name twice; an empty value
            // stops after the removal and so leaves the field out.
            form.removeQueryItem(name);
            if (!value.isEmpty())
                form.addQueryItem(name, value);
        }
        const auto response = postForm(QStringLiteral("/oauth2/token"), form);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(text(response.json(), "error"), c.error);
    }

    // A JSON body is not a token request.
    QJsonObject json;
    // The fields are complete and the code is unused, so the body's format is the one thing left
    // to refuse.
    const QUrlQuery form = codeExchange(clientId, authorizationCode(clientId));
    for (const auto& [name, value] : form.queryItems())
        json.insert(name, value);
    const auto response = postJson(QStringLiteral("/oauth2/token"), json);
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(text(response.json(), "error"), QStringLiteral("invalid_request"));
}

TEST_F(SignInServer, AuthorizationErrorsGoBackToTheApplicationOnlyWhenItsAddressIsKnown)
{
    const QString clientId = registerClient();
    struct Case {
        const char* name;
        QList<QPair<QString, QString>> changes;
        int status;
        QString error; // empty: no redirect to the application
        bool keepsState;
    };
    // The first two cases leave no address that can be relied on, so the error stays in the
    // browser as a 400. In the others the client and its redirect URI are known, and the error
    // travels there by a 302. "no state" has no state to give back, hence the false in its last
    // column.
    const Case cases[] {
        { "unknown client", { { QStringLiteral("client_id"), QStringLiteral("nobody") } }, 400, QString(), false },
        { "unregistered redirect", { { QStringLiteral("redirect_uri"), QStringLiteral("quenlark://elsewhere") } }, 400, QString(), false },
        { "implicit flow", { { QStringLiteral("response_type"), QStringLiteral("token") } }, 302, QStringLiteral("unsupported_response_type"), true },
        { "plain challenge", { { QStringLiteral("code_challenge_method"), QStringLiteral("plain") } }, 302, QStringLiteral("invalid_request"), true },
        { "no challenge", { { QStringLiteral("code_challenge"), QString() } }, 302, QStringLiteral("invalid_request"), true },
        { "no state", { { QStringLiteral("state"), QString() } }, 302, QStringLiteral("invalid_request"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The redirect is not followed: the 302 itself comes back, and with it the Location header
        // to inspect.
        const auto response = getUrl(authorizationUrl(clientId, c.changes));
        EXPECT_EQ(response.status, c.status);
        const QUrl location = QUrl::fromEncoded(response.header("Location"));
        if (c.error.isEmpty()) {
            EXPECT_TRUE(location.isEmpty());
            continue;
        }
        EXPECT_EQ(location.toString(QUrl::RemoveQuery), redirectUri);
        EXPECT_EQ(item(location, "error"), c.error);
        EXPECT_FALSE(item(location, "error_description").isEmpty());
        // When no state was sent, the item must be absent or empty in the answer; otherwise it
        // returns unchanged for the application to match with its request.
        EXPECT_EQ(item(location, "state"), c.keepsState ? QStringLiteral("state-1") : QString());
    }
}

TEST_F(SignInServer, TheSignUpPageOfTheSameSessionCompletesLikeTheSignInPage)
{
    const QString clientId = registerClient();
    // The application's account-creation step: the login address with the path "/sign-up".
    const auto response = getUrl(authorizationUrl(clientId));
    ASSERT_EQ(response.status, 302);
    QUrl signUp = QUrl::fromEncoded(response.header("Location"));
    ASSERT_FALSE(item(signUp, "authorization_session_id").isEmpty());
    // Only the path changes. The query stays, and with it the session id that lets this page
    // finish the request begun at the authorize endpoint.
    signUp.setPath(QStringLiteral("/sign-up"));

    auto journal = std::make_shared<ScriptedWebAuthSession::Journal>();
    ScriptedWebAuthSession browser({}, journal);
    const auto outcome = testing_support::await(browser.run(signUp, QStringLiteral("quenlark"), true, nullptr));
    ASSERT_EQ(outcome.kind, WebAuthSession::Outcome::Kind::callback) << qPrintable(outcome.errorDescription);
    // The browser starts on the sign-up page and finishes there, without passing through the login
    // page.
    EXPECT_EQ(journal->first().pages, QList<QUrl> { signUp });
    EXPECT_EQ(item(outcome.url, "state"), QStringLiteral("state-1"));
    // The code from this page is bound to the same client, redirect URI and challenge, so the
    // usual form redeems it.
    EXPECT_EQ(postForm(QStringLiteral("/oauth2/token"), codeExchange(clientId, item(outcome.url, "code"))).status, 200);

    // The session is over: neither page opens or completes it again.
    const QUrlQuery session { { QStringLiteral("authorization_session_id"), item(signUp, "authorization_session_id") } };
    for (const QString& path : { QStringLiteral("/login"), QStringLiteral("/sign-up") }) {
        QUrl page = url(path);
        page.setQuery(session);
        EXPECT_EQ(getUrl(page).status, 400) << qPrintable(path);
        EXPECT_EQ(postForm(path, session).status, 400) << qPrintable(path);
    }
}

TEST_F(SignInServer, RefreshIssuesNewTokensAndRetiresTheOldRefreshToken)
{
    QString clientId;
    const QJsonObject first = signIn(&clientId);
    const QString otherClient = registerClient();
    // Takes the client and the token separately, so that the two can be mismatched on purpose.
    const auto refresh = [&](const QString& client, const QString& token) {
        return postForm(QStringLiteral("/oauth2/token"), QUrlQuery {
            { QStringLiteral("grant_type"), QStringLiteral("refresh_token") },
            { QStringLiteral("refresh_token"), token },
            { QStringLiteral("client_id"), client },
        });
    };

    // Another client cannot use the token, and trying does not spend it.
    auto response = refresh(otherClient, text(first, "refresh_token"));
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(text(response.json(), "error"), QStringLiteral("invalid_grant"));

    // The same token as in the refused request above; success here is what proves that the refusal
    // left it unspent.
    response = refresh(clientId, text(first, "refresh_token"));
    ASSERT_EQ(response.status, 200) << response.body.constData();
    const QJsonObject second = response.json();
    EXPECT_NE(text(second, "refresh_token"), text(first, "refresh_token"));
    EXPECT_FALSE(text(second, "id_token").isEmpty());
    EXPECT_EQ(get(QStringLiteral("/api/v1/user"), bearer(text(second, "access_token"))).status, 200);

    response = refresh(clientId, text(first, "refresh_token"));
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(text(response.json(), "error"), QStringLiteral("invalid_grant"));

    // The client is looked at before the token is spent: this refusal names the client, and the
    // same token still works in the next request.
    response = refresh(QStringLiteral("nobody"), text(second, "refresh_token"));
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(text(response.json(), "error"), QStringLiteral("invalid_client"));
    // This success also shows that presenting the retired first token did not revoke its
    // successor.
    EXPECT_EQ(refresh(clientId, text(second, "refresh_token")).status, 200);

    // Refused requests count too: the other client, the first use, the reuse, the unknown client
    // and the last use make five. The single code exchange is the one inside signIn.
    EXPECT_EQ(service.tokenRequestCount(QStringLiteral("refresh_token")), 5);
    EXPECT_EQ(service.tokenRequestCount(QStringLiteral("authorization_code")), 1);
}

TEST_F(SignInServer, ScriptedBrowserHandsOverTheCallbackItWasToldToForge)
{
    const QString clientId = registerClient();
    ScriptedWebAuthSession::Script script;
    script.tamperCallback = [](const QUrl& callback) {
        QUrlQuery query(callback);
        // Removed first, because adding alone would leave two states and a reader would find the
        // genuine one, which comes first.
        query.removeQueryItem(QStringLiteral("state"));
        query.addQueryItem(QStringLiteral("state"), QStringLiteral("forged"));
        QUrl forged = callback;
        forged.setQuery(query);
        return forged;
    };
    ScriptedWebAuthSession browser(script, nullptr);
    const auto outcome = testing_support::await(
        browser.run(authorizationUrl(clientId), QStringLiteral("quenlark"), false, nullptr));
    ASSERT_EQ(outcome.kind, WebAuthSession::Outcome::Kind::callback);
    EXPECT_EQ(item(outcome.url, "state"), QStringLiteral("forged"));
    // The code is still there, so a test using this script can blame a rejection on the state
    // alone.
    EXPECT_FALSE(item(outcome.url, "code").isEmpty());
}
