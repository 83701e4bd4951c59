/*
 * Exercises APIClient from the call down to the socket and back, including token renewal, timeouts
 * and cancellation. SetUp signs in once and keeps the session; a test then passes a session to
 * restore, which saves it and builds a fresh AuthStore and client on it, so the test decides which
 * expiry the client believes in. Faults set on the service bend its answers, while its request log
 * and token counts show what was really sent. The last test puts an AppState on top of the same
 * client to check paging.
 */
#include "Auth/AuthStore.h"
#include "Auth/SessionStore.h"
#include "Auth/StoredSession.h"
#include "LocalService.h"
#include "Networking/APIClient.h"
#include "Networking/AuthStoreCredentials.h"
#include "Networking/NetworkTransport.h"
#include "Platform/InMemorySecretStore.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/AppConfig.h"
#include "Support/NotificationNames.h"
#include "support/APIErrorOf.h"
#include "support/Await.h"
#include "support/ScopedDefaults.h"
#include "support/ScriptedWebAuthSession.h"

#include <QDateTime>
#include <algorithm>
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
    // The order matters: the service must be running before its address is known, the defaults
    // must point there before the sign-in reads its configuration, and the scripted browser must
    // be installed before signIn opens one.
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        defaults = std::make_unique<testing_support::ScopedDefaults>(
            testing_support::localBundle(service.baseUrl().toString()));
        WebAuthSession::setFactory(ScriptedWebAuthSession::factory({}));
        // This store lives only inside SetUp. What remains is the copy in signedIn and whatever
        // the store saved in secrets.
        AuthStore signIn(sessionStore());
        await(signIn.signIn(nullptr, false));
        ASSERT_TRUE(signIn.session());
        signedIn = *signIn.session();
    }

    // The factory is static and outlives the fixture, so it is reset to keep the scripted browser
    // out of other tests.
    void TearDown() override { WebAuthSession::setFactory(nullptr); }

    // Each call makes a new SessionStore over the same secrets, so a session saved through one is
    // found by the next. restore relies on this to imitate a restart.
    SessionStore sessionStore() { return SessionStore(Keychain(QStringLiteral("app.quenlark.tests.api"), &secrets)); }

    // A store restored from `session`, as after a restart, and a client that uses it.
    void restore(const StoredSession& session)
    {
        // Saving comes first because the new AuthStore starts from what the keychain holds. The
        // client comes last because its credentials are built on that store, which is also how a
        // renewal made by the client becomes visible in store->session().
        await(sessionStore().save(session));
        store = std::make_unique<AuthStore>(sessionStore());
        client = std::make_unique<APIClient>(std::make_unique<NetworkTransport>(),
            std::make_unique<AuthStoreCredentials>(*store), &AppConfig::apiBaseURL);
    }

    // Changes only the expiry the client sees. The token stays the one the service issued, so
    // expiringIn(-10) makes the client renew a token the service might still accept.
    StoredSession expiringIn(qint64 seconds) const
    {
        StoredSession session = signedIn;
        session.expiresAt = QDateTime::currentDateTimeUtc().addSecs(seconds);
        return session;
    }

    // Sends `count` profile requests at once; returns how many succeeded.
    int concurrentProfiles(int count)
    {
        // A QCoro::Task starts running when it is created, so filling the vector first puts all
        // the requests in flight before the first one is awaited. Awaiting inside the first loop
        // would run them one after another, and the renewals could never overlap.
        std::vector<QCoro::Task<UserProfile>> tasks;
        for (int i = 0; i < count; ++i)
            tasks.push_back(client->profile());
        int succeeded = 0;
        // A request that fails throws out of await and ends the test; a lower count therefore
        // means an answer with another email. The tasks are moved because they cannot be copied.
        for (auto& task : tasks)
            succeeded += await(std::move(task)).email == QStringLiteral("demo@quenlark.test");
        return succeeded;
    }

    // Members are destroyed from the bottom up: the client before the store its credentials use,
    // the store before the secrets its keychain points to, and the service last.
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
    // Comparing with the token from SetUp also shows that a session with an hour left is used
    // without renewal.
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
    // Signs in a second time while the lifetime is zero, to obtain a token that is already dead on
    // arrival. The expiry is then overwritten so that the client has no reason to renew in
    // advance.
    AuthStore expired(sessionStore());
    await(expired.signIn(nullptr, false));
    StoredSession session = *expired.session();
    session.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    // Has to be raised again before the requests run, or the renewed token would be expired as
    // well and the repeated requests would meet another 401.
    service.setAccessTokenLifetime(3600);
    // Renewals are counted as a difference from here, so only those caused by the ten requests
    // matter.
    const int refreshesBefore = service.tokenRequestCount(QStringLiteral("refresh_token"));
    restore(session);

    // All ten must succeed on a single renewal, so the requests that met the 401 share it and are
    // sent again with the new token.
    EXPECT_EQ(concurrentProfiles(10), 10);
    EXPECT_EQ(service.tokenRequestCount(QStringLiteral("refresh_token")) - refreshesBefore, 1);
    EXPECT_NE(store->session()->accessToken, session.accessToken);
}

TEST_F(APIClientServiceTest, TenRequestsMeetingATokenTheClientKnowsExpiredRefreshOnce)
{
    // Ten seconds past expiry by the client's own clock, so the renewal starts from the client's
    // knowledge and not from a 401. The total can be compared directly because the fixture, with
    // its service, is new for each test.
    restore(expiringIn(-10));
    EXPECT_EQ(concurrentProfiles(10), 10);
    EXPECT_EQ(service.tokenRequestCount(QStringLiteral("refresh_token")), 1);
}

TEST_F(APIClientServiceTest, AFailedRefreshEndsInUnauthorizedAndSignsOut)
{
    // The lifetime stays at zero and the refresh token is replaced by one the service does not
    // know. The profile request meets a 401, the renewal is refused, and the session has to be
    // given up.
    service.setAccessTokenLifetime(0);
    AuthStore expired(sessionStore());
    await(expired.signIn(nullptr, false));
    StoredSession session = *expired.session();
    session.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    session.refreshToken = QStringLiteral("not-a-refresh-token");
    restore(session);

    EXPECT_EQ(apiErrorOf(client->profile()).kind(), APIError::Kind::unauthorized);
    // A refused renewal is not repeated.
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
    // The Fault values are, in order, the status, the delay of the answer, a malformed body and a
    // cut connection. A status of 0 leaves the service's own status in place. The errors without
    // an HTTP cause must report status 0, even the malformed body.
    for (const Case& c : {
             Case { "server error", Fault { 500, 0, false, false }, APIError::Kind::http, 500 },
             Case { "teapot", Fault { 418, 0, false, false }, APIError::Kind::http, 418 },
             Case { "malformed body", Fault { 0, 0, true, false }, APIError::Kind::decoding, 0 },
             Case { "cut connection", Fault { 0, 0, false, true }, APIError::Kind::transport, 0 },
         }) {
        service.setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), c.fault);
        const APIError error = apiErrorOf(client->profile());
        EXPECT_EQ(error.kind(), c.kind) << c.name;
        EXPECT_EQ(error.status(), c.status) << c.name;
        service.clearFaults();
    }
    // The same client works again once the fault is gone, so none of these errors leaves it stuck
    // or signed out.
    EXPECT_NO_THROW(await(client->profile()));
}

TEST_F(APIClientServiceTest, RefusedRequestsKeepTheirStatusAndCode)
{
    restore(expiringIn(3600));
    ConnectedAccountCredentials wrongPassword { ConnectedAccountProvider::feedbin, QStringLiteral("new@quenlark.test"),
        QStringLiteral("wrong"), std::nullopt };
    struct Case {
        const char* name;
        APIError error;
        QString code;
    };
    // Both requests run while this list is being built, before the first expectation is checked.
    // The loop only compares finished errors.
    for (const Case& c : {
             Case { "refused password", apiErrorOf(client->connectAccount(wrongPassword)), QStringLiteral("invalid_credentials") },
             Case { "invalid cursor", apiErrorOf(client->posts(SidebarSelection::channel(101), QStringLiteral("not-a-cursor"))),
                 QStringLiteral("invalid_cursor") },
         }) {
        EXPECT_EQ(c.error.kind(), APIError::Kind::http) << c.name << ": " << c.error.message().toStdString();
        EXPECT_EQ(c.error.status(), 400) << c.name;
        EXPECT_EQ(c.error.code(), c.code) << c.name;
    }
    // A 400 for wrong credentials of a connected account concerns that account and must not end
    // the user's own session.
    EXPECT_TRUE(store->isSignedIn());
}

TEST_F(APIClientServiceTest, ARenewalThatFailsForNowFailsTheRequestAndKeepsTheSession)
{
    // The token endpoint does not answer, or is unavailable.
    for (const Fault& fault : { Fault { 0, 0, false, true }, Fault { 503, 0, false, false } }) {
        const StoredSession expired = expiringIn(-10);
        restore(expired);
        int announcements = 0;
        QObject observer;
        // Observed after restore, so anything announced while restoring is not counted. A renewal
        // that fails for now must announce nothing.
        NotificationCenter::shared().observe(NotificationName::authStateChanged, &observer, [&](QObject*) { ++announcements; });
        // Only the token endpoint is disturbed. The profile endpoint would answer, so the error
        // below must come from the renewal.
        service.setFault(QStringLiteral("POST"), QStringLiteral("/oauth2/token"), fault);

        const APIError error = apiErrorOf(client->profile());
        // Even the 503 arrives as a transport error and not as http, since it was not the answer
        // to the request the caller made.
        EXPECT_EQ(error.kind(), APIError::Kind::transport) << fault.status;
        // A plain sentence: never the server's own body.
        EXPECT_FALSE(error.message().contains(QLatin1Char('{'))) << error.message().toStdString();
        if (fault.status == 503) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("(status 503)"))) << error.message().toStdString();
        }
        // The session must survive both in memory and in the keychain, otherwise a restart would
        // lose what the running client kept.
        EXPECT_EQ(store->session(), expired) << fault.status;
        EXPECT_EQ(await(sessionStore().load()), expired) << fault.status;
        EXPECT_EQ(announcements, 0) << fault.status;

        // The next request tries again.
        service.clearFaults();
        EXPECT_EQ(await(client->profile()).username, QStringLiteral("demo")) << fault.status;
        // A successful renewal also replaces the refresh token. The next pass builds its session
        // from signedIn, so it must take over the new one; with the old one its renewal would
        // start from a token already used.
        ASSERT_NE(store->session()->refreshToken, expired.refreshToken) << fault.status;
        signedIn = *store->session();
    }
}

TEST_F(APIClientServiceTest, AServiceThatTakesTheRequestAndNeverAnswersIsToldAsATimeOut)
{
    restore(expiringIn(3600));
    // Holds the answer far beyond either limit.
    service.setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), Fault { 0, 60000, false, false });
    // Each case shortens one limit to 300 ms and leaves the other at its default, so it is clear
    // which of the two ended the request. Both must give the same message.
    const struct {
        const char* name;
        int idleLimitMs;
        int requestLimitMs;
    } cases[] = {
        { "nothing arrives for a while", 300, NetworkTransport::requestTimeoutMs },
        { "the whole exchange takes too long", NetworkTransport::idleTimeoutMs, 300 },
    };
    for (const auto& c : cases) {
        // A client of its own with short limits that shares the store, so the test can confirm
        // that a timeout leaves the user signed in.
        APIClient hung(std::make_unique<NetworkTransport>(c.idleLimitMs, c.requestLimitMs),
            std::make_unique<AuthStoreCredentials>(*store), &AppConfig::apiBaseURL);
        const APIError error = apiErrorOf(hung.profile());
        EXPECT_EQ(error.kind(), APIError::Kind::transport) << c.name;
        EXPECT_TRUE(error.message().contains(QStringLiteral("did not answer in time"))) << c.name << ": " << error.message().toStdString();
    }
    EXPECT_TRUE(store->isSignedIn());
}

TEST_F(APIClientServiceTest, ACancelledRequestIsAbandonedOnTheWire)
{
    restore(expiringIn(3600));
    // The service would answer long after the test's wait.
    service.setFault(QStringLiteral("POST"), QStringLiteral("/api/v1/feeds/refresh"), Fault { 0, 60000, false, false });
    CancellationToken cancellation;
    auto refresh = client->refreshFeeds(std::nullopt, cancellation);
    // Cancelling before the service has seen the request would test the other case, the one at the
    // end. Waiting for it to be logged makes sure that the exchange is under way.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return service.lastRequest(QStringLiteral("POST"), QStringLiteral("/api/v1/feeds/refresh")).has_value(); }));
    cancellation.cancel();
    // The wait is limited to 10 seconds against an answer held for 60, so the task can only end in
    // time through the cancellation.
    EXPECT_THROW(await(std::move(refresh), 10000), CancelledError);

    // A request cancelled before it leaves is never sent.
    service.clearFaults();
    // Reuses the token that is already cancelled. Channel 5 marks this request: the first one had
    // no channel, so if the last logged refresh has no channel_id, the second never arrived.
    auto never = client->refreshFeeds(5, cancellation);
    EXPECT_THROW(await(std::move(never)), CancelledError);
    EXPECT_FALSE(service.lastRequest(QStringLiteral("POST"), QStringLiteral("/api/v1/feeds/refresh"))->query.contains(
        QStringLiteral("channel_id")));
}

// The highlight of `page` with `id`; a default highlight when there is none.
Highlight highlightWithID(const HighlightsPage& page, qint64 id)
{
    const auto found = std::find_if(page.items.begin(), page.items.end(), [id](const Highlight& h) { return h.id == id; });
    return found == page.items.end() ? Highlight {} : *found;
}

TEST_F(APIClientServiceTest, HighlightsAreListedCreatedNotedAndDeleted)
{
    restore(expiringIn(3600));
    const auto feeds = await(client->highlightFeeds());
    ASSERT_FALSE(feeds.empty());
    EXPECT_EQ(feeds[0].slug, QStringLiteral("lanternworks-journal"));
    const HighlightsPage ofBookmark = await(client->highlights(11034, QStringLiteral("b-quiet-cartography-grids"),
        std::nullopt, std::nullopt, std::nullopt));
    ASSERT_EQ(ofBookmark.items.size(), 1u) << "the bookmark's, not the article's";
    EXPECT_EQ(ofBookmark.items[0].id, 607);

    CreateHighlight passage;
    passage.itemID = 12030;
    passage.quote = QStringLiteral("a passage");
    passage.sourceView = QStringLiteral("reader");
    const CreatedHighlight created = await(client->createHighlight(passage));
    // One nullopt that converts to whichever optional type each filter has, to keep the calls
    // below readable.
    const auto none = std::nullopt;
    // Creating returns a different type than the one that update and delete take, so the full
    // highlight is looked up in the list by its id.
    Highlight bySlug = highlightWithID(await(client->highlights(12030, none, none, none, none)), created.id);
    // Stops the test here if the slug is missing, because the update below is meant to address the
    // highlight by it.
    ASSERT_EQ(bySlug.slug, created.slug);
    await(client->updateHighlight(bySlug, QStringLiteral("Noted.")));
    EXPECT_EQ(highlightWithID(await(client->highlights(12030, none, none, none, none)), created.id).note, QStringLiteral("Noted."));

    // Without a slug, or with an empty one, the id addresses the highlight.
    Highlight byID = highlightWithID(await(client->highlights(none, none, none, none, none)), 604);
    ASSERT_EQ(byID.id, 604);
    ASSERT_FALSE(byID.slug);
    await(client->updateHighlight(byID, QString()));
    // The update above ran with no slug at all. Now the slug is present but empty, the second form
    // that has to fall back to the id.
    byID.slug = QString();
    await(client->deleteHighlight(byID));
    await(client->deleteHighlight(bySlug));
    const HighlightsPage left = await(client->highlights(none, none, none, none, none));
    // A default highlight has id 0, so 0 means that the list no longer holds it.
    EXPECT_EQ(highlightWithID(left, 604).id, 0);
    EXPECT_EQ(highlightWithID(left, created.id).id, 0);
    EXPECT_EQ(apiErrorOf(client->deleteHighlight(bySlug)).status(), 404);
}

TEST_F(APIClientServiceTest, OPMLExportPreviewImportStatusAndRetry)
{
    restore(expiringIn(3600));
    const OPMLExport publicOnly = await(client->exportOPML(false));
    EXPECT_TRUE(publicOnly.filename.startsWith(QStringLiteral("quenlark-subscriptions-"))) << publicOnly.filename.toStdString();
    EXPECT_TRUE(publicOnly.filename.endsWith(QStringLiteral(".opml")));
    // This text stands for a private feed in the service's data: absent from the public export and
    // present in the one below.
    EXPECT_FALSE(publicOnly.data.contains("members-dispatch"));
    EXPECT_TRUE(await(client->exportOPML(true)).data.contains("members-dispatch"));

    service.setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/opml/export"), Fault { 0, 0, true, false });
    EXPECT_EQ(apiErrorOf(client->exportOPML(false)).kind(), APIError::Kind::decoding) << "a malformed file is not saved";
    service.clearFaults();

    const OPMLUpload file { publicOnly.data, QStringLiteral("my \"own\".opml"), OPMLUpload::newBoundary() };
    const OPMLPreview preview = await(client->previewOPML(file));
    // The quotes are dropped from the name before it is sent, so the service reports the shortened
    // one, here and again for the import.
    EXPECT_EQ(preview.filename, QStringLiteral("my own.opml"));
    EXPECT_GT(preview.totalFeeds, 0);

    // The plan is made from the preview with no choices of its own, and must still cover each
    // feed: the import's total equals the preview's.
    const OPMLImportStatus started = await(client->startOPMLImport(file, OPMLImportPlan::make(preview, {})));
    EXPECT_EQ(started.filename, QStringLiteral("my own.opml"));
    EXPECT_EQ(started.counts.total, preview.totalFeeds);
    const auto status = await(client->opmlImportStatus(started.id));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->id, started.id);
    EXPECT_EQ(await(client->retryOPMLImport(started.id)).id, started.id);

    // The two calls treat an unknown import differently: asking for its status gives an empty
    // optional, while retrying it is an error with status 404.
    EXPECT_FALSE(await(client->opmlImportStatus(QStringLiteral("no-such-import"))));
    EXPECT_EQ(apiErrorOf(client->retryOPMLImport(QStringLiteral("no-such-import"))).status(), 404);
}

TEST_F(APIClientServiceTest, NewsletterAddressAndSenders)
{
    restore(expiringIn(3600));
    EXPECT_EQ(await(client->newsletterAddress()).channelID, 103);
    const NewsletterSender sender = await(client->newsletterSender(18));
    EXPECT_EQ(sender.feedID, 18);
    EXPECT_FALSE(sender.blocked);
    EXPECT_TRUE(await(client->setNewsletterBlocked(18, true)).blocked);
    // Read again with a separate request, to show that the service kept the change and did not
    // merely echo it.
    EXPECT_TRUE(await(client->newsletterSender(18)).blocked);
    EXPECT_FALSE(await(client->setNewsletterBlocked(18, false)).blocked);
    EXPECT_EQ(await(client->unsubscribeNewsletter(18)).completed, true);
    EXPECT_EQ(apiErrorOf(client->newsletterSender(0)).status(), 404);
}

} // namespace

TEST_F(APIClientServiceTest, AListStopsPagingWhenTheServiceStandsStill)
{
    // Builds a page with one post that always claims there is more, so only the list's own checks
    // can end the paging.
    const auto body = [](qint64 id, const char* cursor) {
        return QByteArray(R"({"status":"success","data":{"items":[{"id":)") + QByteArray::number(id)
            + R"(,"title":"Held"}],"has_more":true,"next_cursor":")" + cursor + R"("}})";
    };
    struct Case {
        const char* name;
        QByteArray second;
    };
    // Each case breaks one condition and meets the other. The first brings a new post, 900002, but
    // repeats the cursor "held" it was asked with; the second moves on to a new cursor but repeats
    // post 900001. Either must be enough to stop.
    const std::vector<Case> cases {
        { "a cursor that does not advance", body(900002, "held") },
        { "a page of posts already listed", body(900001, "moved-on") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the client, so the collaborators must take their pointers after it. The state
        // is local to the pass and is gone before the next restore destroys the client it points
        // to.
        restore(expiringIn(3600));
        AppState::Collaborators collaborators;
        collaborators.api = client.get();
        collaborators.postsAPI = client.get();
        collaborators.hasSession = [] { return true; };
        AppState state(std::move(collaborators));
        state.setSelection(SidebarSelection::channel(101));
        // Selecting a channel starts a load in the background. Its end has to be awaited so that
        // the faults below meet the requests for further pages and not the first one.
        ASSERT_TRUE(testing_support::waitUntil([&] { return !state.items().empty() && !state.isLoadingItems(); }));
        ASSERT_TRUE(state.hasMore());

        const QString feedItems = QStringLiteral("/api/v1/feed-items");
        // This page is normal progress, with a new post and a new cursor. It must leave hasMore
        // true and makes "held" the cursor of the next request.
        service.setFault(QStringLiteral("GET"), feedItems, Fault { .count = 1, .jsonBody = body(900001, "held") });
        await(state.loadMoreItems());
        EXPECT_TRUE(state.hasMore());
        service.setFault(QStringLiteral("GET"), feedItems, Fault { .count = 1, .jsonBody = c.second });
        await(state.loadMoreItems());
        EXPECT_EQ(service.lastRequest(QStringLiteral("GET"), feedItems)->queryValue(QStringLiteral("cursor")),
            QStringLiteral("held"));
        EXPECT_FALSE(state.hasMore());
        // Once paging has stopped, the call returns a task that is already finished instead of
        // waiting for another request.
        EXPECT_TRUE(state.loadMoreItems().isReady());
        service.clearFaults();
    }
}
