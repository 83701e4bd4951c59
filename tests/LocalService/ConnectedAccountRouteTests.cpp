/*
 * Takes connected accounts through their life over the REST API: signing in, previewing, setting
 * up, syncing, reviewing removals, renewing credentials and disconnecting. It starts from two
 * seeded accounts, an active Feedbin and a FreshRSS waiting for review. Order matters along the
 * way: syncing is refused until setup is done, and setup and review each work once. Effects are
 * checked by listing the accounts again and by reading the feeds of channel 102, where folders and
 * removals leave their mark.
 */
#include "ApiFixture.h"

#include "Networking/APIError.h"
#include "Networking/ConnectedAccountCredentials.h"
#include "Networking/ConnectedAccountError.h"
#include "Networking/ConnectedAccountsList.h"
#include "Networking/Feed.h"
#include "Networking/OPMLImportPlan.h"

#include <QThread>
#include <algorithm>

namespace {
// These must match the ids in the service's seeded data, because the paths in the last test are
// built from them.
const QString feedbinID = QStringLiteral("5b0e6f3a-2c41-4d8e-9a7b-1f2e3d4c5b6a");
const QString freshRSSID = QStringLiteral("a9d4c2e1-7b3f-4e05-8c6d-2b1a0f9e8d7c");

// Leaves the server absent unless one is given; the case that expects server_required depends on
// that.
ConnectedAccountCredentials login(const QString& provider, const QString& username, const QString& password,
    const std::optional<QString>& server = std::nullopt)
{
    return ConnectedAccountCredentials { ConnectedAccountProvider::fromRawValue(provider), username, password, server };
}

} // namespace

class ConnectedAccountApi : public ApiFixture {
protected:
    // Fetches anew on each call, so a result taken before a change does not follow it.
    ConnectedAccountsList list() { return data<ConnectedAccountsList>(apiGet(QStringLiteral("/connected-accounts"))); }
};

TEST_F(ConnectedAccountApi, ListsTheSeededAccountsAsTheAccountsPaneReadsThem)
{
    const ConnectedAccountsList accounts = list();
    ASSERT_EQ(accounts.accounts.size(), 2u);
    EXPECT_FALSE(accounts.needsPolling());

    const ConnectedAccount& feedbin = accounts.accounts[0];
    EXPECT_EQ(feedbin.id, feedbinID);
    EXPECT_EQ(feedbin.provider, ConnectedAccountProvider::fromRawValue(QStringLiteral("feedbin")));
    EXPECT_EQ(feedbin.status, ConnectedAccountStatus::active);
    EXPECT_EQ(feedbin.counts, (ConnectedAccount::Counts { 6, 0, 1 }));
    // Three folders are listed but the summary counts two, because the third is skipped.
    EXPECT_EQ(feedbin.feedsSummary(), QStringLiteral("6 feeds in 2 folders"));
    ASSERT_EQ(feedbin.folders.size(), 3u);
    EXPECT_EQ(feedbin.folders[0].channel->id, 101);
    EXPECT_TRUE(feedbin.folders[2].skipped);
    EXPECT_EQ(feedbin.failures[0].error, QStringLiteral("gone"));
    ASSERT_TRUE(feedbin.lastSyncedAt);
    // Only the start is compared, as the rest depends on the current time.
    EXPECT_TRUE(feedbin.statusText(QDateTime::currentDateTimeUtc()).startsWith(QStringLiteral("Last synced")));

    const ConnectedAccount& freshRSS = accounts.accounts[1];
    EXPECT_EQ(freshRSS.status, ConnectedAccountStatus::review);
    EXPECT_EQ(freshRSS.pendingRemovals, 1);
    EXPECT_EQ(freshRSS.accountDescription(), QStringLiteral("demo · rss.home.example"));
}

TEST_F(ConnectedAccountApi, ConnectPreviewSetUpAndSyncIntoChannels)
{
    // The body comes from the client's own encoder, so this also tests that the service accepts
    // what the client sends.
    const auto connected = call("POST", QStringLiteral("/connected-accounts"),
        encoded(login(QStringLiteral("bazqux"), QStringLiteral("reader@quenlark.test"), QStringLiteral("s3cret"))));
    ASSERT_EQ(connected.status, 201) << connected.body.constData();
    const auto connection = data<ConnectedAccountConnection>(connected);
    EXPECT_EQ(connection.account.status, ConnectedAccountStatus::setup);
    EXPECT_FALSE(connection.account.serverURL);
    // Searches the raw answer, since a decoder could silently drop a key that carried the
    // password.
    EXPECT_FALSE(connected.body.contains("s3cret")) << "the password is never sent back";
    ASSERT_EQ(connection.preview.folders.size(), 3u);
    EXPECT_EQ(connection.preview.folders[0].feeds[0].status, QStringLiteral("existing"));

    const QString path = QStringLiteral("/connected-accounts/") + connection.account.id;
    const auto preview = data<ConnectedAccountPreviewResponse>(apiGet(path + QStringLiteral("/preview"))).preview;
    EXPECT_EQ(preview.folders[1].key, QStringLiteral("kitchen"));
    EXPECT_EQ(preview.folders[2].key, QString()) << "the feeds outside any folder";
    EXPECT_EQ(preview.folders[2].name, QStringLiteral("BazQux Reader")) << "named as the channel they will go to";
    EXPECT_EQ(connection.preview.folders[2].name, QStringLiteral("BazQux Reader"));
    // The account is still in the setup state, so there is nothing yet to sync into.
    expectError(call("POST", path + QStringLiteral("/sync")), 409, QStringLiteral("setup_required"));

    // Raised after connecting and before setup, so that the setup answer arrives while the sync is
    // still running and the pending state can be seen.
    service.setSimulatedWorkDuration(300);
    // Only the kitchen folder gets a choice and merges into channel 102. The other two keep what
    // the plan gives them by default, which leads to the new channels checked below.
    const OPMLImportPlan plan = OPMLImportPlan::make(preview, { { QStringLiteral("kitchen"), OPMLFolderChoice::merge(102) } });
    const auto setUp = data<ConnectedAccountResponse>(call("POST", path + QStringLiteral("/setup"), encoded(plan))).account;
    EXPECT_EQ(setUp.status, ConnectedAccountStatus::active);
    EXPECT_TRUE(setUp.syncing);
    EXPECT_EQ(setUp.counts.pending, 7);
    // This is what tells the client to ask again until the sync has finished.
    EXPECT_TRUE(list().needsPolling());
    // Sends the very same plan, so the refusal is due to the account's state and not to the body.
    expectError(call("POST", path + QStringLiteral("/setup"), encoded(plan)), 409, QStringLiteral("already_set_up"));

    // Slightly longer than the 300 ms of simulated work, so the sync is over by the next request.
    QThread::msleep(350);
    const ConnectedAccountsList synced = list();
    EXPECT_FALSE(synced.needsPolling());
    // The new account is listed after the two seeded ones.
    const ConnectedAccount& account = synced.accounts.back();
    // The seven feeds that were pending are all accounted for: 6 + 0 + 1, the one being the
    // unreachable feed listed as a failure.
    EXPECT_EQ(account.counts, (ConnectedAccount::Counts { 6, 0, 1 }));
    EXPECT_EQ(account.failures[0].title, QStringLiteral("Unreachable Pantry"));
    EXPECT_EQ(account.failures[0].error, QStringLiteral("unreachable"));
    EXPECT_EQ(account.folders[0].channel->name, QStringLiteral("Reading")) << "a folder of its own becomes a new channel";
    EXPECT_EQ(account.folders[1].channel->id, 102);
    ASSERT_TRUE(account.folders[2].channel);
    EXPECT_EQ(account.folders[2].channel->name, preview.folders[2].name) << "the loose feeds' channel is the one the plan named";
    const auto workbench = idsOf(data<std::vector<Feed>>(apiGet(QStringLiteral("/feeds?channel_id=102"))));
    // Found under the id it already had, so the merge reuses the feed instead of adding a second
    // copy.
    EXPECT_NE(std::find(workbench.begin(), workbench.end(), 22), workbench.end()) << "a known feed joins the channel";
    EXPECT_EQ(workbench.size(), 6u);
}

TEST_F(ConnectedAccountApi, SignInFailuresCarryTheCodesTheClientWordsItself)
{
    struct Case {
        ConnectedAccountCredentials credentials;
        int status;
        QString code;
        QString message;
    };
    // One row for each way a sign-in fails: a wrong password, a server that does not respond, an
    // account already present and a missing server address. The third row writes the user name
    // partly in capitals and must still be recognised as a duplicate.
    const Case cases[] {
        { login(QStringLiteral("feedbin"), QStringLiteral("new@quenlark.test"), QStringLiteral("wrong")), 400, QStringLiteral("invalid_credentials"),
            QStringLiteral("Feedbin didn’t accept that email and password.") },
        { login(QStringLiteral("freshrss"), QStringLiteral("me"), QStringLiteral("pw"), QStringLiteral("https://unreachable.home.example")), 502,
            QStringLiteral("provider_unavailable"), QStringLiteral("FreshRSS isn’t responding right now. Try again in a few minutes.") },
        { login(QStringLiteral("feedbin"), QStringLiteral("DEMO@quenlark.test"), QStringLiteral("pw")), 409, QStringLiteral("already_connected"),
            QStringLiteral("Feedbin is already connected.") },
        { login(QStringLiteral("freshrss"), QStringLiteral("me"), QStringLiteral("pw")), 422, QStringLiteral("server_required"),
            QStringLiteral("Enter the address of your FreshRSS server.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const auto response = call("POST", QStringLiteral("/connected-accounts"), encoded(c.credentials));
        expectError(response, c.status, c.code);
        // Rebuilds the error from the status and raw body, as the client would, and passes the
        // provider along because the wording names it.
        EXPECT_EQ(ConnectedAccountError::message(APIError::http(response.status, QString::fromUtf8(response.body)), c.credentials.provider), c.message);
    }
    // None of the refused attempts may leave an account behind.
    EXPECT_EQ(list().accounts.size(), 2u);
    // Written by hand, with the server address sent as an explicit null and not left out.
    expectError(call("POST", QStringLiteral("/connected-accounts"),
                    QJsonObject { { QStringLiteral("provider"), QStringLiteral("inkwell") }, { QStringLiteral("username"), QStringLiteral("a") },
                        { QStringLiteral("password"), QStringLiteral("b") }, { QStringLiteral("server_url"), QJsonValue() } }),
        422, QStringLiteral("unknown_provider"));
}

TEST_F(ConnectedAccountApi, ReviewNewSignInAndDisconnect)
{
    const QString freshRSS = QStringLiteral("/connected-accounts/") + freshRSSID;
    // Applying carries out the one removal that was pending, which is why the account turns active
    // and the feed leaves channel 102.
    const auto reviewed = data<ConnectedAccountResponse>(call("POST", freshRSS + QStringLiteral("/review"), QJsonObject { { QStringLiteral("action"), QStringLiteral("apply") } })).account;
    EXPECT_EQ(reviewed.status, ConnectedAccountStatus::active);
    EXPECT_EQ(reviewed.pendingRemovals, 0);
    const auto workbench = idsOf(data<std::vector<Feed>>(apiGet(QStringLiteral("/feeds?channel_id=102"))));
    EXPECT_EQ(workbench, (std::vector<qint64> { 15, 16, 17 })) << "the feed removed at the provider leaves the channel";
    // The review is settled, so even the other action is refused.
    expectError(call("POST", freshRSS + QStringLiteral("/review"), QJsonObject { { QStringLiteral("action"), QStringLiteral("keep") } }), 409, QStringLiteral("nothing_to_review"));

    const QString feedbin = QStringLiteral("/connected-accounts/") + feedbinID;
    // No provider is given, since the path already names the account.
    ConnectedAccountCredentials renewed = login(QString(), QStringLiteral("other@quenlark.test"), QStringLiteral("new password"));
    const auto updated = data<ConnectedAccountResponse>(call("PUT", feedbin + QStringLiteral("/credentials"), encoded(renewed))).account;
    EXPECT_EQ(updated.username, QStringLiteral("other@quenlark.test"));
    // Everything else stays as in the accepted request, so the password alone causes the refusal.
    renewed.password = QStringLiteral("wrong");
    expectError(call("PUT", feedbin + QStringLiteral("/credentials"), encoded(renewed)), 400, QStringLiteral("invalid_credentials"));

    EXPECT_EQ(call("DELETE", feedbin).status, 200);
    ASSERT_EQ(list().accounts.size(), 1u);
    expectError(call("DELETE", feedbin), 404, QStringLiteral("not_found"));
    // The encoded slash has to stay inside the id; the path must not be split into further
    // segments by it.
    expectError(call("POST", QStringLiteral("/connected-accounts/a%2Fb/sync")), 404, QStringLiteral("not_found"));
}
