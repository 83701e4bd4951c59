/*
 * Drives an AuthStore through sign-in, refresh and sign-out against a local service that the
 * fixture starts, with a scripted browser and an in-memory secret store in place of the real ones.
 * A typical test signs in, bends one condition, and then compares what the store reports with the
 * saved secrets, the announcements and the requests the service recorded. A second store built
 * over the same secrets plays the part of a restarted program. The service has to run before the
 * settings that name it as issuer are made, and the browser script must be in place before a
 * sign-in begins.
 */
#include "Auth/AuthStore.h"
#include "Auth/OAuthError.h"
#include "LocalService.h"
#include "Networking/AuthStoreCredentials.h"
#include "Networking/HTTPTransfer.h"
#include "Networking/TransportError.h"
#include "Platform/InMemorySecretStore.h"
#include "Platform/NotificationCenter.h"
#include "Support/NotificationNames.h"

#include "support/Await.h"
#include "support/ScopedDefaults.h"
#include "support/ScriptedWebAuthSession.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <functional>
#include <gtest/gtest.h>

using testing_support::await;

namespace {

// Every keychain in these tests uses this one name, so a second store finds what the first one
// saved and `secrets.count(service)` sees it.
const QString service = QStringLiteral("app.quenlark.tests.local");

// Counts "QuenlarkAuthStateChanged" while it lives.
class AuthAnnouncements {
public:
    // Counting starts here, so a test that builds this after signing in sees only the later
    // announcements.
    AuthAnnouncements()
    {
        // The callback holds `this`, so the object must stay where it was built; its QObject
        // member already rules out copying.
        NotificationCenter::shared().observe(NotificationName::authStateChanged, &m_context, [this](QObject*) { ++count; });
    }
    int count = 0;

private:
    QObject m_context;
};

} // namespace

// Google Test builds a new fixture for each test, so the service object, the secrets and the
// journal start afresh every time.
class AuthStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // service.
        ASSERT_TRUE(localService.start());
        // The settings need the address of the running service, which is why they are made here
        // and held by pointer instead of being a plain member.
        defaults = std::make_unique<testing_support::ScopedDefaults>(testing_support::localBundle(localService.baseUrl().toString()));
        useBrowser({});
    }

    // The factory is static state shared by the whole program. Without this reset the next test
    // suite would inherit this test's script and journal.
    void TearDown() override { WebAuthSession::setFactory(nullptr); }

    void useBrowser(ScriptedWebAuthSession::Script script)
    {
        // The journal is shared with the factory, so changing the script within a test goes on
        // filling the same journal.
        WebAuthSession::setFactory(ScriptedWebAuthSession::factory(std::move(script), journal));
    }

    // Whatever a new store knows at once can only come from `secrets` or the settings, which is
    // what makes it stand for a restart. The keychain gets a plain pointer to `secrets`, so a
    // store must not outlive the fixture.
    std::unique_ptr<AuthStore> makeStore() { return std::make_unique<AuthStore>(SessionStore(Keychain(service, &secrets))); }

    // Signs in through the scripted browser and returns the store.
    std::unique_ptr<AuthStore> signedInStore()
    {
        // Nothing is asserted here: a failed sign-in comes out of `await` as an exception and
        // fails the calling test.
        auto store = makeStore();
        await(store->signIn(nullptr, false));
        return store;
    }

    // Asks the service itself what it thinks of a token. The request goes round the store, so a
    // 401 is returned as it is and sets off no refresh.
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
    // Gets an entry for each browser session, so its size shows how often the browser was opened.
    std::shared_ptr<ScriptedWebAuthSession::Journal> journal = std::make_shared<ScriptedWebAuthSession::Journal>();
};

TEST_F(AuthStoreTest, SignInThroughTheBrowserKeepsTheSessionAndIdentity)
{
    // Built before the sign-in, because the sign-in's own announcement is the one to be counted.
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
    // Looks past the store to the account name "session". If that name changed, sessions already
    // saved under it would no longer be found.
    EXPECT_EQ(await(secrets.find(service, QStringLiteral("session"))).status, SecretStore::success);
    EXPECT_EQ(userRequestStatus(store->session()->accessToken), 200);

    // A restart restores the session and the identity of the ID token.
    auto restarted = makeStore();
    EXPECT_EQ(restarted->session(), store->session());
    EXPECT_EQ(restarted->email(), QStringLiteral("demo@quenlark.test"));
    // Restoring a session is silent: the count is still the 1 from the sign-in.
    EXPECT_EQ(announcements.count, 1);
}

TEST_F(AuthStoreTest, RegistersOncePerIssuer)
{
    auto store = signedInStore();
    // Drops the session but leaves the client ID in the settings, so the second sign-in can use it
    // again and the service still counts one client.
    store->discardStoredSession();
    await(store->signIn(nullptr, false));
    EXPECT_EQ(localService.registeredClients().size(), 1);
    EXPECT_TRUE(AppConfig::registeredClientID(AppConfig::issuerURL()).has_value());
}

TEST_F(AuthStoreTest, AccountCreationOpensTheSignUpPageEphemerally)
{
    auto store = makeStore();
    // The second argument picks account creation: the browser opens at the sign-up page and in a
    // session of its own, unlike the plain sign-in above.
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
                 // Puts an x before the returned value, so `state=abc` comes back as `state=xabc`.
                 // The callback still carries a state, and only comparing it with the attempt's
                 // own can reject it.
                 QUrl changed = url;
                 changed.setQuery(url.query().replace(QStringLiteral("state="), QStringLiteral("state=x")));
                 return changed;
             }},
            Kind::stateMismatch},
    };
    for (const auto& c : cases) {
        // Replaces the factory from SetUp before the sign-in of this round opens its browser.
        useBrowser(c.script);
        AuthAnnouncements announcements;
        auto store = makeStore();
        try {
            await(store->signIn(nullptr, false));
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "sign-in must fail";
        } catch (const OAuthError& error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
        EXPECT_FALSE(store->isSignedIn());
        EXPECT_EQ(announcements.count, 0);
        // No sign-in in this test succeeds, so the secret store must be empty after every round,
        // not merely unchanged.
        EXPECT_EQ(secrets.count(service), 0);
    }
}

TEST_F(AuthStoreTest, DiscoveryRefusesAnotherIssuer)
{
    // The service names itself 127.0.0.1; asking it as "localhost" makes the names differ.
    QUrl asLocalhost = localService.baseUrl();
    asLocalhost.setHost(QStringLiteral("localhost"));
    // This setting takes the place of the issuer that the fixture's bundle names.
    defaults->defaults().setValue(QStringLiteral("issuerURL"), asLocalhost.toString());
    auto store = makeStore();
    try {
        await(store->signIn(nullptr, false));
        FAIL() << "discovery must fail";
    } catch (const OAuthError& error) {
        EXPECT_EQ(error.kind(), OAuthError::Kind::discoveryFailed);
    }
    // The mismatch is found before registration, so no client is left behind at a service that
    // goes by another name.
    EXPECT_TRUE(localService.registeredClients().isEmpty());
}

TEST_F(AuthStoreTest, RestartDropsASessionOfAnotherIssuer)
{
    auto store = signedInStore();
    // Another origin: a stored issuer with a path is no endpoint at all and reads as the
    // build's own.
    QUrl other = localService.baseUrl();
    // One port further, 50001 for 50000 say, is a different origin on the same host.
    other.setPort(other.port() + 1);
    defaults->defaults().setValue(QStringLiteral("issuerURL"), other.toString());
    EXPECT_FALSE(makeStore()->isSignedIn());
    // The new store does not just ignore the foreign session, it deletes it from the secrets as
    // well.
    EXPECT_EQ(secrets.count(service), 0);
}

TEST_F(AuthStoreTest, IssuerWithTrailingSlashStillMatches)
{
    auto store = signedInStore();
    // The issuer now differs from the one used at sign-in by a closing slash alone, which must not
    // cost the user the session.
    defaults->defaults().setValue(QStringLiteral("issuerURL"), localService.baseUrl().toString() + QStringLiteral("/"));
    EXPECT_TRUE(makeStore()->isSignedIn());
}

TEST_F(AuthStoreTest, TokensWellBeforeExpiryAreUsedAsTheyAre)
{
    // The lifetime applies to tokens issued from now on, so it is set before the sign-in. With 120
    // seconds left a token is used as it is; with 30, as in the next test, it is refreshed, so the
    // limit lies between the two.
    localService.setAccessTokenLifetime(120);
    auto store = signedInStore();
    const QString token = store->session()->accessToken;
    EXPECT_EQ(await(store->validAccessToken()), token);
    EXPECT_EQ(localService.tokenRequestCount(QStringLiteral("refresh_token")), 0);
}

TEST_F(AuthStoreTest, ConcurrentCallersShareOneRefresh)
{
    // The token is still valid for 30 seconds, yet near enough to its end for `validAccessToken`
    // to renew it first.
    localService.setAccessTokenLifetime(30);
    auto store = signedInStore();
    const auto oldRefreshToken = store->session()->refreshToken;
    localService.setFault(QStringLiteral("POST"), QStringLiteral("/oauth2/token"), Fault {0, 200, false, false});

    // Sized before any coroutine starts, because each one writes into its own slot by reference.
    std::vector<std::optional<QString>> tokens(3);
    int finished = 0;
    // The closure is a named variable because the coroutine reaches its captures through it after
    // suspending. The index is passed by value, so the loop may move on.
    auto ask = [&](int index) -> QCoro::Task<void> {
        tokens[index] = co_await store->validAccessToken();
        ++finished;
    };
    std::vector<QCoro::Task<void>> callers;
    // A QCoro task runs at once up to its first suspension, so all three calls are made before the
    // event loop can deliver an answer to the first.
    for (int i = 0; i < 3; ++i)
        callers.push_back(ask(i));
    ASSERT_TRUE(testing_support::waitUntil([&] { return finished == 3; }));

    EXPECT_EQ(localService.tokenRequestCount(QStringLiteral("refresh_token")), 1);
    // Stops the test here if there is no token, since `*tokens[0]` is read below.
    ASSERT_TRUE(tokens[0].has_value());
    EXPECT_NE(store->session()->refreshToken, oldRefreshToken);
    EXPECT_EQ(tokens[1], tokens[0]);
    EXPECT_EQ(tokens[2], tokens[0]);
    EXPECT_EQ(store->session()->accessToken, *tokens[0]);
    // The renewed session is also saved: a restart would otherwise come back with the refresh
    // token that was just replaced.
    EXPECT_EQ(makeStore()->session(), store->session());
}

TEST_F(AuthStoreTest, ARejectedTokenIsRenewedOnce)
{
    // A lifetime of 0 makes the token expired as soon as it is issued, so the service answers 401
    // without any waiting.
    localService.setAccessTokenLifetime(0);
    auto store = signedInStore();
    const QString expired = store->session()->accessToken;
    EXPECT_EQ(userRequestStatus(expired), 401);
    // Raised before the refresh, or the renewed token would be expired on arrival too.
    localService.setAccessTokenLifetime(3600);
    AuthAnnouncements announcements;
    const auto fresh = await(store->performRefresh());
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(userRequestStatus(*fresh), 200);
    // A refresh that succeeds does not change whether the user is signed in, so it is not
    // announced.
    EXPECT_EQ(announcements.count, 0);
    EXPECT_EQ(store->email(), QStringLiteral("demo@quenlark.test"));
}

TEST_F(AuthStoreTest, ARefusedRefreshSignsOut)
{
    struct Case {
        const char* name;
        std::function<void(const QUrl& issuer)> refuse;
        // When absent, the session keeps its own refresh token and the refusal comes from the
        // client ID alone.
        std::optional<QString> refreshToken;
    };
    for (const Case& c : {
             Case { "spent refresh token", [](const QUrl&) {}, QStringLiteral("spent") },
             Case { "client unknown to the server",
                 [](const QUrl& issuer) { AppConfig::setRegisteredClientID(QStringLiteral("forgotten-client"), issuer); },
                 std::nullopt },
         }) {
        auto signedIn = signedInStore();
        StoredSession session = *signedIn->session();
        if (c.refreshToken)
            session.refreshToken = c.refreshToken;
        // Saved over the good session before the next store is built, because that store takes its
        // session from the secrets.
        await(SessionStore(Keychain(service, &secrets)).save(session));
        auto store = makeStore();
        // The client ID is changed only now, since the sign-in at the top of the round needs one
        // that the service knows.
        c.refuse(AppConfig::issuerURL());
        AuthAnnouncements announcements;
        EXPECT_FALSE(await(store->performRefresh()).has_value()) << c.name;
        EXPECT_FALSE(store->isSignedIn()) << c.name;
        EXPECT_EQ(announcements.count, 1) << c.name;
        EXPECT_EQ(secrets.count(service), 0) << c.name;
        // The sign-in screen says why.
        EXPECT_EQ(store->sessionEndNotice(), QStringLiteral("Your session has ended. Please sign in again.")) << c.name;

        // Asking again while signed out announces again and sends nothing.
        EXPECT_FALSE(await(store->validAccessToken()).has_value()) << c.name;
        // One announcement for the end of the session and one for this call make 2.
        EXPECT_EQ(announcements.count, 2) << c.name;

        // Signing in again, there is nothing left to say.
        await(store->signIn(nullptr, false));
        EXPECT_FALSE(store->sessionEndNotice().has_value()) << c.name;
    }
}

TEST_F(AuthStoreTest, ARefreshThatFailsForNowKeepsTheSession)
{
    struct Case {
        const char* name;
        QString method;
        QString path;
        Fault fault;
    };
    // The first three cases break the token request, the last one the discovery document. The
    // store already read that document when it signed in, so the last case can only fail if a
    // refresh fetches it again.
    for (const Case& c : {
             Case { "no answer", QStringLiteral("POST"), QStringLiteral("/oauth2/token"), Fault { 0, 0, false, true } },
             Case { "token endpoint unavailable", QStringLiteral("POST"), QStringLiteral("/oauth2/token"), Fault { 503, 0, false, false } },
             Case { "undecodable tokens", QStringLiteral("POST"), QStringLiteral("/oauth2/token"), Fault { 200, 0, true, false } },
             Case { "discovery unavailable", QStringLiteral("GET"), QStringLiteral("/.well-known/oauth-authorization-server"),
                 Fault { 500, 0, false, false } },
         }) {
        auto store = signedInStore();
        // A copy taken before the fault, to compare with both the running store and a restarted
        // one.
        const StoredSession session = *store->session();
        localService.setFault(c.method, c.path, c.fault);
        AuthAnnouncements announcements;
        // A passing failure is thrown, while a refusal comes back as an empty result. Callers can
        // tell "try later" from "signed out" by that difference.
        EXPECT_THROW(await(store->performRefresh()), TransportError) << c.name;
        EXPECT_EQ(store->session(), session) << c.name;
        EXPECT_EQ(makeStore()->session(), session) << c.name;
        EXPECT_EQ(store->email(), QStringLiteral("demo@quenlark.test")) << c.name;
        EXPECT_EQ(announcements.count, 0) << c.name;
        EXPECT_FALSE(store->sessionEndNotice().has_value()) << c.name;

        // With the faults gone the same store refreshes again, which shows that the kept refresh
        // token still works after each kind of failure.
        localService.clearFaults();
        const auto renewed = await(store->performRefresh());
        ASSERT_TRUE(renewed.has_value()) << c.name;
        EXPECT_EQ(userRequestStatus(*renewed), 200) << c.name;
    }
}

TEST_F(AuthStoreTest, AClientIDLostOnThisMachineEndsTheSessionWithTheWayBack)
{
    auto store = signedInStore();
    // Only this machine forgets. The service still has the first client, which is why it counts 2
    // after the new sign-in.
    AppConfig::forgetRegisteredClientID(AppConfig::issuerURL());
    AuthAnnouncements announcements;
    EXPECT_FALSE(await(store->performRefresh()).has_value());
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_EQ(announcements.count, 1);
    EXPECT_EQ(store->sessionEndNotice(),
        QStringLiteral("This app is no longer registered with the sign-in service. Please sign in again to register it anew."));
    // Without a client ID there is nothing to send, so the session ends without asking the
    // service.
    EXPECT_EQ(localService.tokenRequestCount(QStringLiteral("refresh_token")), 0);

    // What the notice asks for works: the sign-in registers anew.
    await(store->signIn(nullptr, false));
    EXPECT_TRUE(store->isSignedIn());
    EXPECT_FALSE(store->sessionEndNotice().has_value());
    EXPECT_EQ(localService.registeredClients().size(), 2);
    // The settings must hold the newest registration, the last in the service's list.
    EXPECT_EQ(AppConfig::registeredClientID(AppConfig::issuerURL()), localService.registeredClients().back().clientId);
}

TEST_F(AuthStoreTest, ASignInServerThatLostItsRegistrationsIsRegisteredWithAgain)
{
    auto store = signedInStore();
    // The reverse of the test above: the machine keeps this ID while the service forgets it.
    const QString before = *AppConfig::registeredClientID(AppConfig::issuerURL());
    store->discardStoredSession();
    localService.forgetRegistrations();

    await(store->signIn(nullptr, false));
    EXPECT_TRUE(store->isSignedIn());
    // The service's list was emptied, so its single entry is the client registered by this
    // sign-in.
    ASSERT_EQ(localService.registeredClients().size(), 1);
    EXPECT_NE(localService.registeredClients().front().clientId, before);
    EXPECT_EQ(AppConfig::registeredClientID(AppConfig::issuerURL()), localService.registeredClients().front().clientId);
}

// A stored client is checked with the server before the browser opens, and the browser alone
// carries the attempt's state and challenge: one authorization request per sign-in.
TEST_F(AuthStoreTest, ASignInWithAStoredClientSendsOneAuthorizationRequest)
{
    const auto authorizationRequests = [&] { return localService.requests(QStringLiteral("GET"), QStringLiteral("/oauth2/authorize")); };
    auto store = signedInStore();
    for (const bool serverForgot : {false, true}) {
        store->discardStoredSession();
        if (serverForgot)
            localService.forgetRegistrations();
        // Marks where this round begins. The first sign-in had no stored client to check and sent
        // 1 request, so the first round starts at 1 and `mid(1)` leaves just its own.
        const qsizetype before = authorizationRequests().size();
        await(store->signIn(nullptr, false));
        ASSERT_TRUE(store->isSignedIn()) << serverForgot;

        const QList<ServiceRequest> sent = authorizationRequests().mid(before);
        int asked = 0;
        for (const ServiceRequest& request : sent) {
            // A request with a `response_type` is the browser's; one without it is the check of
            // the stored client.
            if (!request.queryValue(QStringLiteral("response_type")).isEmpty()) {
                ++asked;
                continue;
            }
            // The check of the client asks for nothing and carries nothing of the attempt.
            EXPECT_TRUE(request.queryValue(QStringLiteral("state")).isEmpty()) << serverForgot;
            EXPECT_TRUE(request.queryValue(QStringLiteral("code_challenge")).isEmpty()) << serverForgot;
        }
        EXPECT_EQ(asked, 1) << serverForgot;
        EXPECT_EQ(sent.size(), 2) << "the check of the stored client, then the browser; " << serverForgot;
    }
    // No state or challenge was ever sent twice.
    QStringList states;
    QStringList challenges;
    for (const ServiceRequest& request : authorizationRequests()) {
        if (const QString state = request.queryValue(QStringLiteral("state")); !state.isEmpty())
            states.append(state);
        if (const QString challenge = request.queryValue(QStringLiteral("code_challenge")); !challenge.isEmpty())
            challenges.append(challenge);
    }
    // The sign-in before the loop and the two inside it give 3. The checks carry no state and were
    // left out above.
    EXPECT_EQ(states.size(), 3);
    // `removeDuplicates` returns how many entries it took out, so 0 means that all of them differ.
    EXPECT_EQ(states.removeDuplicates(), 0);
    EXPECT_EQ(challenges.size(), 3);
    EXPECT_EQ(challenges.removeDuplicates(), 0);
}

TEST_F(AuthStoreTest, ARefreshFinishingAfterSignOutIsDropped)
{
    auto store = signedInStore();
    localService.setFault(QStringLiteral("POST"), QStringLiteral("/oauth2/token"), Fault {0, 300, false, false});
    bool done = false;
    // Starts with a value, so that an empty result at the end must have been written by the
    // coroutine.
    std::optional<QString> result = QStringLiteral("unset");
    // The closure outlives the coroutine that refers to its captures.
    auto refreshing = [&]() -> QCoro::Task<void> {
        result = co_await store->performRefresh();
        done = true;
    };
    // Runs up to its first suspension, so the refresh is already under way when the session is
    // discarded on the next line.
    auto refresh = refreshing();
    store->discardStoredSession();
    ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(store->isSignedIn());
    // The late answer brings valid tokens; saving them would sign the user in again at the next
    // start.
    EXPECT_EQ(secrets.count(service), 0);
}

TEST_F(AuthStoreTest, ASignInReplacesTheSessionAndOutrunsItsRefresh)
{
    auto store = signedInStore();
    const StoredSession first = *store->session();
    // The refresh of the first session waits on the service while the person signs in again.
    localService.setFault(QStringLiteral("POST"), QStringLiteral("/oauth2/token"), Fault { 0, 1000, false, false, 1 });
    std::optional<QString> earlier = QStringLiteral("unset");
    bool earlierDone = false;
    auto refreshing = [&]() -> QCoro::Task<void> {
        earlier = co_await store->performRefresh();
        earlierDone = true;
    };
    auto refresh = refreshing();
    // Waits until the refresh has reached the service, so that the sign-in really overtakes it.
    // The body is checked because the first sign-in posted to the same path with another grant.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const auto request = localService.lastRequest(QStringLiteral("POST"), QStringLiteral("/oauth2/token"));
        return request && request->body.contains("grant_type=refresh_token");
    }));
    await(store->signIn(nullptr, false));
    // Tokens issued in the same second may read alike; refresh tokens never do.
    EXPECT_NE(store->session()->refreshToken, first.refreshToken);

    // The new session's refresh is its own, not the one still running for the first session.
    const auto renewed = await(store->performRefresh());
    ASSERT_TRUE(renewed.has_value());
    EXPECT_EQ(userRequestStatus(*renewed), 200);
    ASSERT_TRUE(testing_support::waitUntil([&] { return earlierDone; }));
    // The earlier refresh was for a session that has been replaced, so its caller gets no token
    // and the store keeps the new session's.
    EXPECT_FALSE(earlier.has_value());
    EXPECT_EQ(store->session()->accessToken, *renewed);
    EXPECT_EQ(makeStore()->session(), store->session());
    // One refresh for each session. A count of 1 would mean that the second caller had joined the
    // first one's refresh.
    EXPECT_EQ(localService.tokenRequestCount(QStringLiteral("refresh_token")), 2);
}

TEST_F(AuthStoreTest, AResendAlwaysCarriesANewerToken)
{
    // A keychain that tells when a session is saved.
    class WatchedStore final : public SecretStore {
    public:
        QCoro::Task<Lookup> find(QString s, QString a) override { return inner.find(s, a); }
        // Both `update` and `add` report, since a save may change an existing entry or create a
        // new one.
        QCoro::Task<int> update(QString s, QString a, QByteArray d) override { co_return saved(co_await inner.update(s, a, d)); }
        QCoro::Task<int> add(QString s, QString a, QByteArray d) override { co_return saved(co_await inner.add(s, a, d)); }
        QCoro::Task<int> remove(QString s, QString a) override { return inner.remove(s, a); }
        std::function<void()> onSave;

    private:
        int saved(int status)
        {
            // The hook is cleared before it is called, so it fires for one save only, even if it
            // leads to another.
            if (onSave)
                std::exchange(onSave, nullptr)();
            return status;
        }
        InMemorySecretStore inner;
    } watched;
    AuthStore store { SessionStore(Keychain(service, &watched)) };
    await(store.signIn(nullptr, false));
    AuthStoreCredentials credentials(store);

    // A token that was already replaced is answered with the current one, without a refresh.
    const QString current = store.session()->accessToken;
    EXPECT_EQ(await(credentials.tokenAfterRejection(QStringLiteral("an-older-token"))), current);
    EXPECT_EQ(localService.tokenRequestCount(QStringLiteral("refresh_token")), 0);

    // A token refused right after the refresh that issued it, before that refresh's callers
    // have resumed, is renewed again rather than sent once more. (Tokens issued in the same
    // second may read alike, so the renewal shows in the refresh token.)
    std::optional<StoredSession> refused;
    std::optional<QString> afterRejection;
    bool answered = false;
    // The token is taken by value because the coroutine goes on after the queued call that passed
    // it has returned.
    auto reject = [&](QString token) -> QCoro::Task<void> {
        afterRejection = co_await credentials.tokenAfterRejection(token);
        answered = true;
    };
    // Empty until the hook starts the task, and declared out here so that the task outlives the
    // queued call.
    std::optional<QCoro::Task<void>> rejecting;
    // Set after the sign-in, so the first save it sees is that of the refresh below.
    watched.onSave = [&] {
        // The hook runs in the middle of the save. Queuing puts this off until the event loop is
        // reached again, when the store already holds the new session.
        QMetaObject::invokeMethod(&store, [&] {
            refused = store.session();
            rejecting.emplace(reject(refused->accessToken));
        }, Qt::QueuedConnection);
    };
    const auto renewed = await(credentials.tokenAfterRejection(current));
    ASSERT_TRUE(renewed.has_value());
    ASSERT_TRUE(testing_support::waitUntil([&] { return answered; }));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->accessToken, renewed);
    // The rejection of `current` took one refresh and the rejection of its replacement another;
    // the older token took none.
    EXPECT_EQ(localService.tokenRequestCount(QStringLiteral("refresh_token")), 2);
    EXPECT_NE(store.session()->refreshToken, refused->refreshToken);
    EXPECT_EQ(afterRejection, store.session()->accessToken);
}

TEST_F(AuthStoreTest, AnUnknownClientIsForgottenSoTheNextSignInRegisters)
{
    auto store = signedInStore();
    const QUrl issuer = AppConfig::issuerURL();
    // The service never issued this ID, so it refuses the refresh that uses it.
    AppConfig::setRegisteredClientID(QStringLiteral("forgotten-client"), issuer);
    EXPECT_FALSE(await(store->performRefresh()).has_value());
    // Clearing the ID is what lets the next sign-in register, which brings the service's count
    // from 1 to 2.
    EXPECT_FALSE(AppConfig::registeredClientID(issuer).has_value());
    await(store->signIn(nullptr, false));
    EXPECT_TRUE(store->isSignedIn());
    EXPECT_EQ(localService.registeredClients().size(), 2);
}

TEST_F(AuthStoreTest, WithoutAWorkingSecretStoreTheSessionLastsOneRun)
{
    // Answers every operation with `notAvailable`, so neither reading, saving nor removing works.
    class BrokenStore final : public SecretStore {
        QCoro::Task<Lookup> find(QString, QString) override { co_return Lookup {notAvailable, {}}; }
        QCoro::Task<int> update(QString, QString, QByteArray) override { co_return notAvailable; }
        QCoro::Task<int> add(QString, QString, QByteArray) override { co_return notAvailable; }
        QCoro::Task<int> remove(QString, QString) override { co_return notAvailable; }
    } broken;
    AuthStore store {SessionStore(Keychain(service, &broken))};
    EXPECT_FALSE(store.isSignedIn());
    // Said from the start, so that the sign-in screen can tell it.
    ASSERT_TRUE(store.keyringProblem().has_value());
    EXPECT_TRUE(store.keyringProblem()->startsWith(QStringLiteral("No keyring is available"))) << store.keyringProblem()->toStdString();
    // Read at this very start, it speaks of every start, not of the next.
    EXPECT_FALSE(store.keyringProblem()->contains(QStringLiteral("next time"))) << store.keyringProblem()->toStdString();
    await(store.signIn(nullptr, false));
    // The save failed, but the sign-in did not: the session lives in the store's memory.
    EXPECT_TRUE(store.isSignedIn());
    EXPECT_TRUE(store.keyringProblem().has_value()) << "the session was not kept";
    // Signing out must work as well, although removing the entry from the keyring fails.
    store.discardStoredSession();
    EXPECT_FALSE(store.isSignedIn());
}
