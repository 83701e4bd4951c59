/*
 * Checks how OAuthClient turns a server's answers into errors, and what an AuthStore takes over
 * from a refresh. Each test scripts a static server on loopback with a discovery document and a
 * token answer, then asks for metadata or a refresh and compares the outcome word for word. The
 * client finds the token endpoint through the discovery document and its client ID in the
 * settings, so a refresh reaches the scripted answer only when both are in place.
 */
#include "Auth/AuthStore.h"
#include "Auth/OAuthClient.h"
#include "Auth/OAuthError.h"
#include "Auth/PKCE.h"
#include "Platform/InMemorySecretStore.h"

#include "UnsignedToken.h"
#include "support/Await.h"
#include "support/ScopedDefaults.h"
#include "support/StaticHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <gtest/gtest.h>

using testing_support::await;

using auth_fixture::token;

namespace {

const QString discoveryPath = QStringLiteral("/.well-known/oauth-authorization-server");

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A token whose payload holds `claims`; nothing checks its signature.

// A sign-in server on loopback that answers what each test scripts: the discovery document
// and the token endpoint.
class OAuthClientServerTest : public ::testing::Test {
protected:
    // Without a client ID a refresh stops before it sends anything, so tests of the token endpoint
    // need one from the start.
    void SetUp() override { AppConfig::setRegisteredClientID(QStringLiteral("client-1"), issuer()); }

    // The server's root address. The settings, the discovery document and the client ID all use
    // this same value, so they agree on the issuer.
    QUrl issuer() const { return server.url(QString()); }

    // The discovery document of this server, with `changes` laid over it.
    void serveDiscovery(const QJsonObject& changes = {})
    {
        QJsonObject document {
            { QStringLiteral("issuer"), issuer().toString() },
            { QStringLiteral("authorization_endpoint"), server.url(QStringLiteral("/authorize")).toString() },
            { QStringLiteral("token_endpoint"), server.url(QStringLiteral("/token")).toString() },
            { QStringLiteral("registration_endpoint"), server.url(QStringLiteral("/register")).toString() },
        };
        // `insert` replaces the value of a key that exists, so a test can change one endpoint and
        // leave the others pointing at this server.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            document.insert(it.key(), it.value());
        server.serve(discoveryPath, { json(document), "application/json" });
    }

    // The error a refresh fails with.
    std::optional<OAuthError> refreshFailure()
    {
        // A new client for each call, so no metadata read in an earlier round can hide a change of
        // the scripted answers.
        OAuthClient client(issuer(), std::make_unique<QNetworkAccessManager>());
        try {
            await(client.refresh(QStringLiteral("refresh-1")));
        } catch (const OAuthError& error) {
            // Handed back instead of checked here, because each caller expects a different
            // message. An exception of another type passes through and fails the test.
            return error;
        }
        ADD_FAILURE() << "the refresh did not fail with an OAuthError";
        return std::nullopt;
    }

    // Must stay above `defaults`: members are built in the order of declaration, and the
    // initializer of `defaults` calls `issuer()`, which reads the server.
    StaticHttpServer server;
    testing_support::ScopedDefaults defaults { testing_support::localBundle(issuer().toString()) };
};

TEST_F(OAuthClientServerTest, DiscoveryFailuresSayWhy)
{
    const QString prefix = QStringLiteral("Couldn't reach the sign-in service. ");
    const QString insecure = prefix + QStringLiteral("The sign-in service offered an insecure address.");
    const QJsonValue plainHttp = QStringLiteral("http://auth.example/endpoint");
    struct Case {
        const char* name;
        std::optional<QJsonObject> document; // absent: the server has none
        // Empty when discovery is expected to succeed.
        QString message;
    };
    // Each plain http case spoils one endpoint and leaves the rest valid, so every endpoint is
    // shown to be checked by itself. The last case shows that another host is accepted as long as
    // it uses https.
    for (const Case& c : {
             Case { "no document", std::nullopt,
                 prefix + QStringLiteral("Unexpected response from ") + server.url(discoveryPath).toString() + QLatin1Char('.') },
             Case { "plain http authorization", QJsonObject { { QStringLiteral("authorization_endpoint"), plainHttp } }, insecure },
             Case { "plain http tokens", QJsonObject { { QStringLiteral("token_endpoint"), plainHttp } }, insecure },
             Case { "plain http registration", QJsonObject { { QStringLiteral("registration_endpoint"), plainHttp } }, insecure },
             Case { "https elsewhere", QJsonObject { { QStringLiteral("token_endpoint"), QStringLiteral("https://auth.example/t") } },
                 QString() },
         }) {
        if (c.document)
            serveDiscovery(*c.document);
        else
            server.serve(discoveryPath, { "Not found", "text/plain", 404 });
        OAuthClient client(issuer(), std::make_unique<QNetworkAccessManager>());
        try {
            await(client.metadata());
            // Getting here without an exception is right only for the case with no message.
            EXPECT_TRUE(c.message.isEmpty()) << c.name;
        } catch (const OAuthError& error) {
            EXPECT_EQ(error.kind(), OAuthError::Kind::discoveryFailed) << c.name;
            EXPECT_EQ(error.message(), c.message) << c.name;
        }
    }
}

TEST_F(OAuthClientServerTest, APlainHttpIssuerOffLoopbackIsNotAsked)
{
    auto network = std::make_unique<QNetworkAccessManager>();
    // Were it asked, the request would stop at this closed loopback port, not leave the machine.
    network->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1));
    OAuthClient client(QUrl(QStringLiteral("http://auth.example")), std::move(network));
    try {
        await(client.metadata());
        FAIL() << "discovery must fail";
    } catch (const OAuthError& error) {
        // The exact text matters: it shows that the address itself was turned down, where a
        // request stopped at the proxy would have given another reason.
        EXPECT_EQ(error.message(),
            QStringLiteral("Couldn't reach the sign-in service. The sign-in service address must use https."));
    }
}

TEST_F(OAuthClientServerTest, TokenEndpointFailuresSayWhy)
{
    const QString prefix = QStringLiteral("Couldn't complete sign-in. ");
    struct Case {
        const char* name;
        StaticHttpServer::Response answer;
        QString detail;
        // True only for `invalid_grant` and `invalid_client`, the answers after which the same
        // refresh cannot succeed. The others, among them all 5xx answers, leave the session
        // usable.
        bool refusesGrant;
    };
    // The detail comes from the description if there is one, then from the error code, then from
    // the plain body. A 5xx answer is reported by its status instead, even with JSON: status 500
    // with `server_error` gives the sentence with "status 500", not the code.
    for (const Case& c : {
             Case { "refused grant with a description",
                 { json({ { QStringLiteral("error"), QStringLiteral("invalid_grant") },
                       { QStringLiteral("error_description"), QStringLiteral("The refresh token expired.") } }),
                     "application/json", 400 },
                 QStringLiteral("The refresh token expired."), true },
             Case { "unknown client", { json({ { QStringLiteral("error"), QStringLiteral("invalid_client") } }), "application/json", 400 },
                 QStringLiteral("invalid_client"), true },
             Case { "other error code", { json({ { QStringLiteral("error"), QStringLiteral("invalid_scope") } }), "application/json", 400 },
                 QStringLiteral("invalid_scope"), false },
             Case { "plain text", { "I'm a teapot", "text/plain", 418 }, QStringLiteral("I'm a teapot"), false },
             Case { "empty body", { QByteArray(), "text/plain", 400 }, QString(), false },
             Case { "unavailable", { "Try later", "text/plain", 503 },
                 QStringLiteral("The sign-in service is not working right now (status 503). Please try again later."), false },
             Case { "failing with its own JSON", { json({ { QStringLiteral("error"), QStringLiteral("server_error") } }), "application/json", 500 },
                 QStringLiteral("The sign-in service is not working right now (status 500). Please try again later."), false },
         }) {
        // Set again in every round, because the unknown client case makes the client forget it.
        // The cases after that one would otherwise fail for want of a registration.
        AppConfig::setRegisteredClientID(QStringLiteral("client-1"), issuer());
        serveDiscovery();
        server.serve(QStringLiteral("/token"), c.answer);
        const auto error = refreshFailure();
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->kind(), OAuthError::Kind::tokenExchangeFailed) << c.name;
        // With an empty body the detail is empty too, and the message is the prefix alone.
        EXPECT_EQ(error->message(), prefix + c.detail) << c.name;
        EXPECT_EQ(error->refusesGrant(), c.refusesGrant) << c.name;
        // Only a server that no longer knows the client makes it register again.
        EXPECT_EQ(AppConfig::registeredClientID(issuer()).has_value(), c.detail != QLatin1String("invalid_client")) << c.name;
    }
}

TEST_F(OAuthClientServerTest, ARefreshWithoutARegisteredClientSendsNothingAndIsNoRefusalByTheServer)
{
    serveDiscovery();
    // Takes back what SetUp registered, while discovery stays available, so the missing ID is the
    // only obstacle.
    AppConfig::forgetRegisteredClientID(issuer());
    const auto error = refreshFailure();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(),
        QStringLiteral("Couldn't complete sign-in. This app is no longer registered with the sign-in service."));
    EXPECT_FALSE(error->refusesGrant()) << "the server refused nothing";
    EXPECT_EQ(server.requestCount(QStringLiteral("/token")), 0);
}

TEST_F(OAuthClientServerTest, ARefreshKeepsTheNameWhenTheAccessTokenHasNone)
{
    InMemorySecretStore secrets;
    const QString service = QStringLiteral("app.quenlark.tests.oauth");
    StoredSession session;
    // A token without claims, so neither the email nor the name expected below can come from the
    // saved session.
    session.accessToken = token({});
    session.refreshToken = QStringLiteral("refresh-1");
    // Saved before the store is built, since the store reads its session when it is constructed.
    await(SessionStore(Keychain(service, &secrets)).save(session));
    AuthStore store { SessionStore(Keychain(service, &secrets)) };
    ASSERT_TRUE(store.isSignedIn());

    serveDiscovery();
    // The two tokens share the identity between them: the access token has only the email and the
    // ID token only the name.
    const QString access = token({ { QStringLiteral("email"), QStringLiteral("ada@example.com") } });
    server.serve(QStringLiteral("/token"),
        { json({ { QStringLiteral("access_token"), access }, { QStringLiteral("refresh_token"), QStringLiteral("refresh-2") },
              { QStringLiteral("id_token"), token({ { QStringLiteral("name"), QStringLiteral("Ada Lovelace") } }) } }),
            "application/json" });
    EXPECT_EQ(await(store.performRefresh()), access);
    EXPECT_EQ(store.email(), QStringLiteral("ada@example.com"));
    // The access token names nobody, so the name has to come from the ID token of the same answer.
    EXPECT_EQ(store.name(), QStringLiteral("Ada Lovelace"));
}

} // namespace
