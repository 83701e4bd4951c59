#include "Auth/AuthStore.h"
#include "Auth/OAuthError.h"
#include "LocalService.h"
#include "Networking/HTTPTransfer.h"
#include "Platform/InMemorySecretStore.h"
#include "Platform/NotificationCenter.h"
#include "Support/NotificationNames.h"

#include "support/Await.h"
#include "support/ScopedDefaults.h"
#include "support/ScriptedWebAuthSession.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <gtest/gtest.h>

using testing_support::await;

namespace {

const QString service = QStringLiteral("app.quenlark.tests.local");

// Counts "QuenlarkAuthStateChanged" while it lives.
class AuthAnnouncements {
public:
    AuthAnnouncements()
    {
        NotificationCenter::shared().observe(NotificationName::authStateChanged, &m_context, [this](QObject*) { ++count; });
    }
    int count = 0;

private:
    QObject m_context;
};

} // namespace

class AuthStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(localService.start());
        defaults = std::make_unique<testing_support::ScopedDefaults>(testing_support::localBundle(localService.baseUrl().toString()));
        useBrowser({});
    }

    void TearDown() override { WebAuthSession::setFactory(nullptr); }

    void useBrowser(ScriptedWebAuthSession::Script script)
    {
        WebAuthSession::setFactory(ScriptedWebAuthSession::factory(std::move(script), journal));
    }

    std::unique_ptr<AuthStore> makeStore() { return std::make_unique<AuthStore>(SessionStore(Keychain(service, &secrets))); }

    // Signs in through the scripted browser and returns the store.
    std::unique_ptr<AuthStore> signedInStore()
    {
        auto store = makeStore();
        await(store->signIn(nullptr, false));
        return store;
    }

    int userRequestStatus(const QString& token)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(localService.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/user"))));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        return await(HTTPTransfer::send(network, request, "GET")).status;
    }

    LocalService localService;
    std::unique_ptr<testing_support::ScopedDefaults> defaults;
    InMemorySecretStore secrets;
    std::shared_ptr<ScriptedWebAuthSession::Journal> journal = std::make_shared<ScriptedWebAuthSession::Journal>();
};

TEST_F(AuthStoreTest, SignInThroughTheBrowserKeepsTheSessionAndIdentity)
{
    AuthAnnouncements announcements;
    auto store = signedInStore();
    ASSERT_TRUE(store->isSignedIn());
    EXPECT_EQ(announcements.count, 1);
    EXPECT_EQ(store->email(), QStringLiteral("demo@quenlark.test"));
    EXPECT_TRUE(store->name().has_value());
    EXPECT_TRUE(store->userID().has_value());
    ASSERT_EQ(journal->size(), 1);
    EXPECT_FALSE(journal->first().prefersEphemeralSession);
    EXPECT_EQ(journal->first().callbackScheme, QStringLiteral("quenlark"));
    EXPECT_EQ(secrets.find(service, QStringLiteral("session")).status, SecretStore::success);
    EXPECT_EQ(userRequestStatus(store->session()->accessToken), 200);

    // A restart restores the session and the identity of the ID token.
    auto restarted = makeStore();
    EXPECT_EQ(restarted->session(), store->session());
    EXPECT_EQ(restarted->email(), QStringLiteral("demo@quenlark.test"));
    EXPECT_EQ(announcements.count, 1);
}

TEST_F(AuthStoreTest, RegistersOncePerIssuer)
{
    auto store = signedInStore();
    store->discardStoredSession();
    await(store->signIn(nullptr, false));
    EXPECT_EQ(localService.registeredClients().size(), 1);
    EXPECT_TRUE(AppConfig::registeredClientID(AppConfig::issuerURL()).has_value());
}

TEST_F(AuthStoreTest, AccountCreationOpensTheSignUpPageEphemerally)
{
    auto store = makeStore();
    await(store->signIn(nullptr, true));
    EXPECT_TRUE(store->isSignedIn());
    ASSERT_EQ(journal->size(), 1);
    EXPECT_TRUE(journal->first().prefersEphemeralSession);
    EXPECT_EQ(journal->first().url.path(), QStringLiteral("/sign-up"));
}

TEST_F(AuthStoreTest, FailedSignInsLeaveTheStoreUntouched)
{
    using Kind = OAuthError::Kind;
    const struct {
        ScriptedWebAuthSession::Script script;
        Kind kind;
    } cases[] = {
        {{ScriptedWebAuthSession::Action::cancel, {}, {}}, Kind::cancelled},
        {{ScriptedWebAuthSession::Action::refuseToStart, {}, {}}, Kind::tokenExchangeFailed},
        {{ScriptedWebAuthSession::Action::close, {}, {}}, Kind::tokenExchangeFailed},
        {{ScriptedWebAuthSession::Action::pressButton, {},
             [](const QUrl& url) {
                 QUrl changed = url;
                 changed.setQuery(url.query().replace(QStringLiteral("state="), QStringLiteral("state=x")));
                 return changed;
             }},
            Kind::stateMismatch},
    };
    for (const auto& c : cases) {
        useBrowser(c.script);
        AuthAnnouncements announcements;
        auto store = makeStore();
        try {
            await(store->signIn(nullptr, false));
            ADD_FAILURE() << "sign-in must fail";
        } catch (const OAuthError& error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
        EXPECT_FALSE(store->isSignedIn());
        EXPECT_EQ(announcements.count, 0);
        EXPECT_EQ(secrets.count(service), 0);
    }
}

TEST_F(AuthStoreTest, DiscoveryRefusesAnotherIssuer)
{
    // The service names itself 127.0.0.1; asking it as "localhost" makes the names differ.
    QUrl asLocalhost = localService.baseUrl();
    asLocalhost.setHost(QStringLiteral("localhost"));
    defaults->defaults().setValue(QStringLiteral("issuerURL"), asLocalhost.toString());
    auto store = makeStore();
    try {
        await(store->signIn(nullptr, false));
        FAIL() << "discovery must fail";
    } catch (const OAuthError& error) {
        EXPECT_EQ(error.kind(), OAuthError::Kind::discoveryFailed);
    }
    EXPECT_TRUE(localService.registeredClients().isEmpty());
}

TEST_F(AuthStoreTest, RestartDropsASessionOfAnotherIssuer)
{
    auto store = signedInStore();
    QUrl other = localService.baseUrl();
    other.setPath(QStringLiteral("/other"));
    defaults->defaults().setValue(QStringLiteral("issuerURL"), other.toString());
    EXPECT_FALSE(makeStore()->isSignedIn());
    EXPECT_EQ(secrets.count(service), 0);
}

TEST_F(AuthStoreTest, IssuerWithTrailingSlashStillMatches)
{
    auto store = signedInStore();
    defaults->defaults().setValue(QStringLiteral("issuerURL"), localService.baseUrl().toString() + QStringLiteral("/"));
    EXPECT_TRUE(makeStore()->isSignedIn());
}

TEST_F(AuthStoreTest, TokensWellBeforeExpiryAreUsedAsTheyAre)
{
    localService.setAccessTokenLifetime(120);
    auto store = signedInStore();
    const QString token = store->session()->accessToken;
    EXPECT_EQ(await(store->validAccessToken()), token);
    EXPECT_EQ(localService.tokenRequestCount(QStringLiteral("refresh_token")), 0);
}

TEST_F(AuthStoreTest, ConcurrentCallersShareOneRefresh)
{
    localService.setAccessTokenLifetime(30);
    auto store = signedInStore();
    const auto oldRefreshToken = store->session()->refreshToken;
    localService.setFault(QStringLiteral("POST"), QStringLiteral("/oauth2/token"), Fault {0, 200, false, false});

    std::vector<std::optional<QString>> tokens(3);
    int finished = 0;
    auto ask = [&](int index) -> QCoro::Task<void> {
        tokens[index] = co_await store->validAccessToken();
        ++finished;
    };
    std::vector<QCoro::Task<void>> callers;
    for (int i = 0; i < 3; ++i)
        callers.push_back(ask(i));
    ASSERT_TRUE(testing_support::waitUntil([&] { return finished == 3; }));

    EXPECT_EQ(localService.tokenRequestCount(QStringLiteral("refresh_token")), 1);
    ASSERT_TRUE(tokens[0].has_value());
    EXPECT_NE(store->session()->refreshToken, oldRefreshToken);
    EXPECT_EQ(tokens[1], tokens[0]);
    EXPECT_EQ(tokens[2], tokens[0]);
    EXPECT_EQ(store->session()->accessToken, *tokens[0]);
    EXPECT_EQ(makeStore()->session(), store->session());
}

TEST_F(AuthStoreTest, ARejectedTokenIsRenewedOnce)
{
    localService.setAccessTokenLifetime(0);
    auto store = signedInStore();
    const QString expired = store->session()->accessToken;
    EXPECT_EQ(userRequestStatus(expired), 401);
    localService.setAccessTokenLifetime(3600);
    AuthAnnouncements announcements;
    const auto fresh = await(store->performRefresh());
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(userRequestStatus(*fresh), 200);
    EXPECT_EQ(announcements.count, 0);
    EXPECT_EQ(store->email(), QStringLiteral("demo@quenlark.test"));
}

TEST_F(AuthStoreTest, AFailedRefreshSignsOut)
{
    auto store = signedInStore();
    localService.setFault(QStringLiteral("POST"), QStringLiteral("/oauth2/token"), Fault {0, 0, false, true});
    AuthAnnouncements announcements;
    EXPECT_FALSE(await(store->performRefresh()).has_value());
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_EQ(announcements.count, 1);
    EXPECT_EQ(secrets.count(service), 0);

    // Asking again while signed out announces again and sends nothing.
    EXPECT_FALSE(await(store->validAccessToken()).has_value());
    EXPECT_EQ(announcements.count, 2);
}

TEST_F(AuthStoreTest, ARefreshFinishingAfterSignOutIsDropped)
{
    auto store = signedInStore();
    localService.setFault(QStringLiteral("POST"), QStringLiteral("/oauth2/token"), Fault {0, 300, false, false});
    bool done = false;
    std::optional<QString> result = QStringLiteral("unset");
    // The closure outlives the coroutine that refers to its captures.
    auto refreshing = [&]() -> QCoro::Task<void> {
        result = co_await store->performRefresh();
        done = true;
    };
    auto refresh = refreshing();
    store->discardStoredSession();
    ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_EQ(secrets.count(service), 0);
}

TEST_F(AuthStoreTest, AnUnknownClientIsForgottenSoTheNextSignInRegisters)
{
    auto store = signedInStore();
    const QUrl issuer = AppConfig::issuerURL();
    AppConfig::setRegisteredClientID(QStringLiteral("forgotten-client"), issuer);
    EXPECT_FALSE(await(store->performRefresh()).has_value());
    EXPECT_FALSE(AppConfig::registeredClientID(issuer).has_value());
    await(store->signIn(nullptr, false));
    EXPECT_TRUE(store->isSignedIn());
    EXPECT_EQ(localService.registeredClients().size(), 2);
}

TEST_F(AuthStoreTest, WithoutAWorkingSecretStoreTheSessionLastsOneRun)
{
    class BrokenStore final : public SecretStore {
        Lookup find(const QString&, const QString&) override { return {notAvailable, {}}; }
        int update(const QString&, const QString&, const QByteArray&) override { return notAvailable; }
        int add(const QString&, const QString&, const QByteArray&) override { return notAvailable; }
        int remove(const QString&, const QString&) override { return notAvailable; }
    } broken;
    AuthStore store {SessionStore(Keychain(service, &broken))};
    EXPECT_FALSE(store.isSignedIn());
    await(store.signIn(nullptr, false));
    EXPECT_TRUE(store.isSignedIn());
    store.discardStoredSession();
    EXPECT_FALSE(store.isSignedIn());
}
