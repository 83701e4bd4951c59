#include "Networking/APIError.h"
#include "Accounts/AccountFixtures.h"
#include "UI/Accounts/ConnectedAccountSheetController.h"
#include "UI/Subscriptions/FolderChannelPlanModel.h"
#include "UI/Subscriptions/FolderChannelPlanView.h"
#include "support/Await.h"
#include "support/FakeConnectedAccountsAPI.h"
#include "support/SignedInLocalService.h"

#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::FakeConnectedAccountsAPI;
using testing_support::returning;
using testing_support::SignedInLocalService;
using testing_support::throwing;
using testing_support::waitUntil;
using Sheet = ConnectedAccountSheetController;

namespace {

const QString feedbinID = QStringLiteral("5b0e6f3a-2c41-4d8e-9a7b-1f2e3d4c5b6a");

// A sheet shown on its own, noting what it reports to its presenter.
struct ShownSheet {
    ShownSheet(Sheet::Mode mode, ConnectedAccountsAPI* api)
        : sheet(new Sheet(std::move(mode), api))
    {
        sheet->onAccountChanged = [this](const ConnectedAccount& account) { changed.push_back(account); };
        sheet->onDismiss = [this] { ++dismissals; };
        sheet->show();
    }
    ~ShownSheet()
    {
        if (sheet) {
            sheet->onAccountChanged = nullptr;
            sheet->onDismiss = nullptr;
            delete sheet;
        }
    }

    QPointer<Sheet> sheet;
    std::vector<ConnectedAccount> changed;
    int dismissals = 0;
};

TEST(ConnectedAccountSheet, EachRefusalOfTheSignInIsPutInTheServicesWords)
{
    struct Case {
        const char* name;
        ConnectedAccountProvider provider;
        QString server, username, password;
        QString error;
    };
    const Case cases[] = {
        { "wrong password", ConnectedAccountProvider::bazqux, {}, QStringLiteral("me@example.com"), QStringLiteral("wrong"),
            QStringLiteral("BazQux Reader didn’t accept that email and password.") },
        { "wrong API password", ConnectedAccountProvider::freshrss, QStringLiteral("rss.home.example"), QStringLiteral("me"),
            QStringLiteral("wrong"), QStringLiteral("FreshRSS didn’t accept that username and password.") },
        { "server down", ConnectedAccountProvider::freshrss, QStringLiteral("https://unreachable.example"), QStringLiteral("me"),
            QStringLiteral("pw"), QStringLiteral("FreshRSS isn’t responding right now. Try again in a few minutes.") },
        { "linked already", ConnectedAccountProvider::feedbin, {}, QStringLiteral("demo@quenlark.test"), QStringLiteral("pw"),
            QStringLiteral("Feedbin is already connected.") },
    };
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownSheet shown(Sheet::Mode::add(c.provider), &local.client());
        shown.sheet->serverField()->setText(c.server);
        shown.sheet->usernameField()->setText(c.username);
        shown.sheet->passwordField()->setText(c.password);
        ASSERT_TRUE(shown.sheet->primaryButton()->isEnabled());
        shown.sheet->primaryButton()->click();
        EXPECT_TRUE(shown.sheet->isBusy());
        // Busy, the sheet cannot be closed.
        shown.sheet->reject();
        EXPECT_TRUE(shown.sheet->isVisible());
        ASSERT_TRUE(waitUntil([&] { return !shown.sheet->isBusy(); }));
        EXPECT_EQ(shown.sheet->errorText(), c.error);
        EXPECT_EQ(shown.sheet->step(), Sheet::Step::credentials);
        EXPECT_TRUE(shown.changed.empty());
    }
}

TEST(ConnectedAccountSheet, TheServerAddressMustBeSecureOrOnThisComputerAndCarryNoSignIn)
{
    struct Case {
        QString typed;
        std::optional<QString> sent;
    };
    const Case cases[] = {
        { QStringLiteral("rss.home.example"), QStringLiteral("https://rss.home.example") },
        { QStringLiteral("  https://rss.home.example/api/greader.php "), QStringLiteral("https://rss.home.example/api/greader.php") },
        { QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("http://127.0.0.1:8080") },
        { QStringLiteral("http://localhost/rss"), QStringLiteral("http://localhost/rss") },
        { QStringLiteral("http://rss.home.example"), std::nullopt },
        { QStringLiteral("https://me:secret@rss.home.example"), std::nullopt },
        { QStringLiteral("https://me@rss.home.example"), std::nullopt },
        { QStringLiteral("ftp://rss.home.example"), std::nullopt },
        { QStringLiteral("https://"), std::nullopt },
        { QString(), std::nullopt },
    };
    FakeConnectedAccountsAPI api;
    ShownSheet shown(Sheet::Mode::add(ConnectedAccountProvider::freshrss), &api);
    shown.sheet->usernameField()->setText(QStringLiteral(" me "));
    shown.sheet->passwordField()->setText(QStringLiteral("  "));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        shown.sheet->serverField()->setText(c.typed);
        const auto credentials = shown.sheet->enteredCredentials();
        EXPECT_EQ(shown.sheet->primaryButton()->isEnabled(), c.sent.has_value());
        ASSERT_EQ(credentials.has_value(), c.sent.has_value());
        if (!credentials)
            continue;
        EXPECT_EQ(credentials->serverURL, c.sent);
        EXPECT_EQ(credentials->username, QStringLiteral("me"));
        // A password is sent exactly as typed.
        EXPECT_EQ(credentials->password, QStringLiteral("  "));
    }
    shown.sheet->serverField()->setText(QStringLiteral("http://rss.home.example"));
    EXPECT_FALSE(shown.sheet->errorText().isEmpty());
    shown.sheet->serverField()->setText(QStringLiteral("rss.home.example"));
    EXPECT_TRUE(shown.sheet->errorText().isEmpty());
}

TEST(ConnectedAccountSheet, ConnectingShowsTheFolderPlanAndStartsSyncing)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    ShownSheet shown(Sheet::Mode::add(ConnectedAccountProvider::theoldreader), &local.client());
    EXPECT_EQ(shown.sheet->primaryButton()->text(), QStringLiteral("Sign In"));
    EXPECT_FALSE(shown.sheet->primaryButton()->isEnabled());
    shown.sheet->usernameField()->setText(QStringLiteral("reader@example.com"));
    shown.sheet->passwordField()->setText(QStringLiteral("secret"));
    shown.sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return shown.sheet->step() == Sheet::Step::setup; }));
    // The password is gone once it has done its work.
    EXPECT_TRUE(shown.sheet->passwordField()->text().isEmpty());
    ASSERT_EQ(shown.changed.size(), 1u);
    EXPECT_EQ(shown.changed[0].status, ConnectedAccountStatus::setup);
    EXPECT_EQ(shown.sheet->titleText(), QStringLiteral("Choose Channels"));
    EXPECT_EQ(shown.sheet->subtitleText(), QStringLiteral("The Old Reader · 7 feeds in 3 folders"));
    ASSERT_NE(shown.sheet->planView(), nullptr);

    // Skipping every folder leaves nothing to sync.
    FolderChannelPlanModel& plan = shown.sheet->planView()->model();
    for (int row = 0; row < plan.rowCount(); ++row)
        plan.choose(row, FolderChannelPlanModel::skipTag);
    EXPECT_FALSE(shown.sheet->primaryButton()->isEnabled());
    plan.choose(0, FolderChannelPlanModel::newChannelTag);
    ASSERT_TRUE(shown.sheet->primaryButton()->isEnabled());

    shown.sheet->primaryButton()->click();
    EXPECT_EQ(shown.sheet->primaryButton()->text(), QStringLiteral("Starting…"));
    ASSERT_TRUE(waitUntil([&] { return shown.changed.size() == 2; }));
    EXPECT_EQ(shown.changed[1].status, ConnectedAccountStatus::active);
    ASSERT_TRUE(waitUntil([&] { return !shown.sheet || !shown.sheet->isVisible(); }));
    EXPECT_EQ(shown.dismissals, 1);
}

TEST(ConnectedAccountSheet, FinishingSetUpLoadsTheFoldersAndOffersARetryWhenThatFails)
{
    FakeConnectedAccountsAPI api;
    const ConnectedAccount waiting = testing_support::account(QStringLiteral("w"), ConnectedAccountProvider::feedbin, ConnectedAccountStatus::setup);
    api.connectedAccountPreviewCall.answer = throwing<OPMLPreview>(APIError::http(502, QString()));
    ShownSheet shown(Sheet::Mode::finishSetup(waiting), &api);
    ASSERT_TRUE(waitUntil([&] { return !shown.sheet->errorText().isEmpty(); }));
    EXPECT_EQ(shown.sheet->titleText(), QStringLiteral("Finish Setting Up Feedbin"));
    EXPECT_EQ(shown.sheet->primaryButton()->text(), QStringLiteral("Try Again"));
    EXPECT_EQ(shown.sheet->cancelButton()->text(), QStringLiteral("Close"));
    EXPECT_TRUE(shown.sheet->primaryButton()->isEnabled());

    OPMLPreview empty;
    api.connectedAccountPreviewCall.answer = returning(empty);
    shown.sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return shown.sheet->step() == Sheet::Step::setup; }));
    EXPECT_EQ(api.connectedAccountPreviewCall.calls.size(), 2u);
    EXPECT_EQ(shown.sheet->planView(), nullptr);
    // An account without folders can still start syncing.
    EXPECT_TRUE(shown.sheet->primaryButton()->isEnabled());
    EXPECT_TRUE(shown.sheet->errorText().isEmpty());
}

TEST(ConnectedAccountSheet, ARefusedSavedSignInWhileLoadingFoldersBringsTheFormBackFilledIn)
{
    FakeConnectedAccountsAPI api;
    ConnectedAccount waiting = testing_support::account(QStringLiteral("w"), ConnectedAccountProvider::freshrss, ConnectedAccountStatus::setup);
    waiting.username = QStringLiteral("me");
    waiting.serverURL = QStringLiteral("https://rss.home.example/api/greader.php");
    api.connectedAccountPreviewCall.answer = throwing<OPMLPreview>(APIError::http(400, QStringLiteral(R"({"code":"invalid_credentials"})")));
    ShownSheet shown(Sheet::Mode::finishSetup(waiting), &api);
    ASSERT_TRUE(waitUntil([&] { return shown.sheet->step() == Sheet::Step::credentials; }));
    EXPECT_EQ(shown.sheet->usernameField()->text(), QStringLiteral("me"));
    EXPECT_EQ(shown.sheet->serverField()->text(), waiting.serverURL);
    EXPECT_EQ(shown.sheet->errorText(), QStringLiteral("FreshRSS didn’t accept that username and password."));
}

TEST(ConnectedAccountSheet, ReconnectSendsTheNewSignInAndCloses)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    const ConnectedAccountsList list = testing_support::await(local.client().connectedAccounts());
    const ConnectedAccount feedbin = list.accounts.front();
    ShownSheet shown(Sheet::Mode::reconnect(feedbin), &local.client());
    EXPECT_EQ(shown.sheet->titleText(), QStringLiteral("Reconnect Feedbin"));
    EXPECT_EQ(shown.sheet->usernameField()->text(), QStringLiteral("demo@quenlark.test"));
    EXPECT_EQ(shown.sheet->focusWidget(), shown.sheet->passwordField());
    shown.sheet->passwordField()->setText(QStringLiteral("new secret"));
    shown.sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !shown.changed.empty(); }));
    EXPECT_EQ(shown.changed[0].id, feedbinID);
    ASSERT_TRUE(waitUntil([&] { return !shown.sheet || !shown.sheet->isVisible(); }));
    const auto sent = local.service().lastRequest(QStringLiteral("PUT"), QStringLiteral("/api/v1/connected-accounts/*/credentials"));
    ASSERT_TRUE(sent.has_value());
    EXPECT_TRUE(sent->body.contains("new secret"));
    EXPECT_FALSE(sent->body.contains("\"provider\""));
}

TEST(ConnectedAccountSheet, ThePasswordIsEmptiedWhenTheSheetHidesAndALateAnswerIsDropped)
{
    FakeConnectedAccountsAPI api;
    const ConnectedAccount waiting = testing_support::account(QStringLiteral("w"), ConnectedAccountProvider::feedbin, ConnectedAccountStatus::setup);
    bool answered = false;
    api.connectedAccountPreviewCall.answer = [&answered](QString) -> QCoro::Task<OPMLPreview> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        answered = true;
        co_return OPMLPreview {};
    };
    {
        ShownSheet shown(Sheet::Mode::add(ConnectedAccountProvider::feedbin), &api);
        shown.sheet->passwordField()->setText(QStringLiteral("secret"));
        shown.sheet->hide();
        EXPECT_TRUE(shown.sheet->passwordField()->text().isEmpty());
        EXPECT_EQ(shown.dismissals, 1);
    }
    ShownSheet shown(Sheet::Mode::finishSetup(waiting), &api);
    shown.sheet->reject();
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_TRUE(shown.changed.empty());
}

} // namespace

namespace {

TEST(ConnectedAccountSheet, ReturnSendsOneSignInOnlyWhenItIsCompleteAndAHiddenSheetReportsNothing)
{
    const ConnectedAccount feedbin = testing_support::account(QStringLiteral("f"), ConnectedAccountProvider::feedbin, ConnectedAccountStatus::authFailed);
    const struct {
        const char* name;
        bool reconnect;
        const char* username;
        const char* password;
        int returns;
        bool hideWhileSending;
        size_t requests;
        size_t reported;
    } cases[] = {
        { "Return pressed twice", false, "me@example.com", "pw", 2, false, 1, 1 },
        { "an empty password", false, "me@example.com", "", 1, false, 0, 0 },
        { "a blank user name", false, "  ", "pw", 1, false, 0, 0 },
        { "a reconnect", true, "", "pw", 1, false, 1, 1 },
        { "a reconnect hidden while it runs", true, "", "pw", 1, true, 1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeConnectedAccountsAPI api;
        size_t answered = 0;
        api.connectAccountCall.answer = [&](ConnectedAccountCredentials) -> QCoro::Task<ConnectedAccountConnection> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(40));
            ++answered;
            co_return ConnectedAccountConnection { feedbin, OPMLPreview {} };
        };
        api.updateConnectedAccountCredentialsCall.answer = [&](QString, ConnectedAccountCredentials) -> QCoro::Task<ConnectedAccount> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(40));
            ++answered;
            co_return feedbin;
        };
        ShownSheet shown(c.reconnect ? Sheet::Mode::reconnect(feedbin) : Sheet::Mode::add(ConnectedAccountProvider::feedbin), &api);
        if (!c.reconnect)
            QTest::keyClicks(shown.sheet->usernameField(), QString::fromLatin1(c.username));
        QTest::keyClicks(shown.sheet->passwordField(), QString::fromLatin1(c.password));
        for (int i = 0; i < c.returns; ++i)
            QTest::keyClick(shown.sheet->passwordField(), Qt::Key_Return);
        if (c.hideWhileSending)
            shown.sheet->hide();
        // Every answer given has reached the sheet once it has been counted.
        ASSERT_TRUE(waitUntil([&] { return answered == c.requests; }));
        EXPECT_EQ(api.connectAccountCall.calls.size() + api.updateConnectedAccountCredentialsCall.calls.size(), c.requests);
        EXPECT_EQ(shown.changed.size(), c.reported);
    }
}

} // namespace
