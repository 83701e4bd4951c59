#include "Auth/AuthStore.h"
#include "Auth/SessionStore.h"
#include "Auth/StoredSession.h"
#include "LocalService.h"
#include "Networking/APIClient.h"
#include "Networking/AuthStoreCredentials.h"
#include "Networking/NetworkTransport.h"
#include "Platform/InMemorySecretStore.h"
#include "Support/AppConfig.h"
#include "support/APIErrorOf.h"
#include "support/Await.h"
#include "support/ScopedDefaults.h"
#include "support/ScriptedWebAuthSession.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using testing_support::apiErrorOf;
using testing_support::await;

namespace {

// The client against the local service over loopback, signed in as the demo user through the
// scripted browser, with its session in a keychain of its own.
class APIClientServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        defaults = std::make_unique<testing_support::ScopedDefaults>(
            testing_support::localBundle(service.baseUrl().toString()));
        WebAuthSession::setFactory(ScriptedWebAuthSession::factory({}));
        AuthStore signIn(sessionStore());
        await(signIn.signIn(nullptr, false));
        ASSERT_TRUE(signIn.session());
        signedIn = *signIn.session();
    }

    void TearDown() override { WebAuthSession::setFactory(nullptr); }

    SessionStore sessionStore() { return SessionStore(Keychain(QStringLiteral("app.quenlark.tests.api"), &secrets)); }

    // A store restored from `session`, as after a restart, and a client that uses it.
    void restore(const StoredSession& session)
    {
        sessionStore().save(session);
        store = std::make_unique<AuthStore>(sessionStore());
        client = std::make_unique<APIClient>(std::make_unique<NetworkTransport>(),
            std::make_unique<AuthStoreCredentials>(*store), &AppConfig::apiBaseURL);
    }

    StoredSession expiringIn(qint64 seconds) const
    {
        StoredSession session = signedIn;
        session.expiresAt = QDateTime::currentDateTimeUtc().addSecs(seconds);
        return session;
    }

    // Sends `count` profile requests at once; returns how many succeeded.
    int concurrentProfiles(int count)
    {
        std::vector<QCoro::Task<UserProfile>> tasks;
        for (int i = 0; i < count; ++i)
            tasks.push_back(client->profile());
        int succeeded = 0;
        for (auto& task : tasks)
            succeeded += await(std::move(task)).email == QStringLiteral("demo@quenlark.test");
        return succeeded;
    }

    LocalService service;
    std::unique_ptr<testing_support::ScopedDefaults> defaults;
    InMemorySecretStore secrets;
    StoredSession signedIn;
    std::unique_ptr<AuthStore> store;
    std::unique_ptr<APIClient> client;
};

TEST_F(APIClientServiceTest, FetchesTheProfileWithTokenAndIdentityHeaders)
{
    restore(expiringIn(3600));
    const UserProfile profile = await(client->profile());
    EXPECT_EQ(profile.username, QStringLiteral("demo"));
    EXPECT_EQ(profile.email, QStringLiteral("demo@quenlark.test"));

    const auto request = service.lastRequest(QStringLiteral("GET"), QStringLiteral("/api/v1/user"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header("Authorization"), "Bearer " + signedIn.accessToken.toLatin1());
    EXPECT_EQ(request->header("Content-Type"), "application/json");
    EXPECT_EQ(request->header("X-User-Email"), "demo@quenlark.test");
    EXPECT_EQ(request->header("User-Agent"), "Quenlark/1.0 (Linux)");
    EXPECT_TRUE(request->query.isEmpty());
    EXPECT_TRUE(request->body.isEmpty());
}

TEST_F(APIClientServiceTest, TenRequestsMeetingATokenTheServiceExpiredRefreshOnce)
{
    // The service issued a token that has already expired, while the client still trusts it
    // for an hour: every request meets a 401.
    service.setAccessTokenLifetime(0);
    AuthStore expired(sessionStore());
    await(expired.signIn(nullptr, false));
    StoredSession session = *expired.session();
    session.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    service.setAccessTokenLifetime(3600);
    const int refreshesBefore = service.tokenRequestCount(QStringLiteral("refresh_token"));
    restore(session);

    EXPECT_EQ(concurrentProfiles(10), 10);
    EXPECT_EQ(service.tokenRequestCount(QStringLiteral("refresh_token")) - refreshesBefore, 1);
    EXPECT_NE(store->session()->accessToken, session.accessToken);
}

TEST_F(APIClientServiceTest, TenRequestsMeetingATokenTheClientKnowsExpiredRefreshOnce)
{
    restore(expiringIn(-10));
    EXPECT_EQ(concurrentProfiles(10), 10);
    EXPECT_EQ(service.tokenRequestCount(QStringLiteral("refresh_token")), 1);
}

TEST_F(APIClientServiceTest, AFailedRefreshEndsInUnauthorizedAndSignsOut)
{
    service.setAccessTokenLifetime(0);
    AuthStore expired(sessionStore());
    await(expired.signIn(nullptr, false));
    StoredSession session = *expired.session();
    session.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    session.refreshToken = QStringLiteral("not-a-refresh-token");
    restore(session);

    EXPECT_EQ(apiErrorOf(client->profile()).kind(), APIError::Kind::unauthorized);
    EXPECT_EQ(service.tokenRequestCount(QStringLiteral("refresh_token")), 1);
    EXPECT_FALSE(store->isSignedIn());

    // Signed out now: the next request is not even sent.
    EXPECT_EQ(apiErrorOf(client->profile()).kind(), APIError::Kind::notSignedIn);
}

TEST_F(APIClientServiceTest, ServiceFaultsBecomeTheirErrors)
{
    restore(expiringIn(3600));
    struct Case {
        const char* name;
        Fault fault;
        APIError::Kind kind;
        int status;
    };
    for (const Case& c : {
             Case { "server error", Fault { 500, 0, false, false }, APIError::Kind::http, 500 },
             Case { "malformed body", Fault { 0, 0, true, false }, APIError::Kind::decoding, 0 },
             Case { "cut connection", Fault { 0, 0, false, true }, APIError::Kind::transport, 0 },
         }) {
        service.setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), c.fault);
        const APIError error = apiErrorOf(client->profile());
        EXPECT_EQ(error.kind(), c.kind) << c.name;
        EXPECT_EQ(error.status(), c.status) << c.name;
        service.clearFaults();
    }
    EXPECT_NO_THROW(await(client->profile()));
}

} // namespace
