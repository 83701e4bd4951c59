#include "Fault.h"
#include "Networking/APIError.h"
#include "Accounts/AccountFixtures.h"
#include "UI/Accounts/ConnectedAccountCardView.h"
#include "UI/Accounts/ConnectedAccountProviderTile.h"
#include "UI/Accounts/ConnectedAccountSheetController.h"
#include "UI/Accounts/ConnectedAccountsSettingsController.h"
#include "UI/Foundation/ProgressSpinner.h"
#include "support/Await.h"
#include "support/FakeConnectedAccountsAPI.h"
#include "support/SignedInLocalService.h"
#include "support/State/HeldAnswers.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::FakeConnectedAccountsAPI;
using testing_support::returning;
using testing_support::SignedInLocalService;
using testing_support::throwing;
using testing_support::waitUntil;
using Action = ConnectedAccountCardView::Action;
using Tile = ConnectedAccountProviderTile;
using namespace std::chrono_literals;

namespace {

const QString feedbinAccountID = QStringLiteral("5b0e6f3a-2c41-4d8e-9a7b-1f2e3d4c5b6a");
const QString freshID = QStringLiteral("a9d4c2e1-7b3f-4e05-8c6d-2b1a0f9e8d7c");

QStringList captions(const ConnectedAccountsSettingsController& pane)
{
    QStringList shown;
    for (const ConnectedAccountProvider provider : ConnectedAccountProvider::allCases())
        shown.append(pane.tile(provider)->captionText());
    return shown;
}

QStringList cardIDs(const ConnectedAccountsSettingsController& pane)
{
    QStringList ids;
    for (const ConnectedAccountCardView* card : pane.cards())
        ids.append(card->account()->id);
    return ids;
}

QMessageBox* visibleAlert(const ConnectedAccountsSettingsController& pane)
{
    for (QMessageBox* alert : pane.findChildren<QMessageBox*>())
        if (alert->isVisible())
            return alert;
    return nullptr;
}

QString statusOf(const ConnectedAccountsSettingsController& pane)
{
    return pane.status()->isHidden() ? QString() : pane.status()->text();
}

// The pane, shown on screen, talking to `api`.
struct ShownPane {
    explicit ShownPane(ConnectedAccountsAPI* api, std::function<bool()> signedIn = [] { return true; })
        : pane(api, std::move(signedIn), [this] { ++reloads; })
    {
        pane.setPollInterval(20ms);
        pane.ensureViewLoaded();
        pane.resize(760, 600);
        pane.show();
        pane.viewWillAppear();
    }

    int reloads = 0;
    ConnectedAccountsSettingsController pane;
};

TEST(ConnectedAccountsPane, SignedOutAsksNothingAndOffersNoTile)
{
    FakeConnectedAccountsAPI api;
    ShownPane shown(&api, [] { return false; });
    EXPECT_TRUE(api.connectedAccountsCall.calls.empty());
    EXPECT_TRUE(shown.pane.cards().empty());
    EXPECT_EQ(captions(shown.pane), QStringList(4, QStringLiteral("Sign in to connect")));
    for (const ConnectedAccountProvider provider : ConnectedAccountProvider::allCases())
        EXPECT_FALSE(shown.pane.tile(provider)->isEnabled());
}

TEST(ConnectedAccountsPane, ShowsTheDemoAccountsFromTheServiceAndTheirTiles)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    ShownPane shown(&local.client());
    EXPECT_EQ(captions(shown.pane), QStringList(4, QStringLiteral("Loading…")));
    ASSERT_TRUE(waitUntil([&] { return shown.pane.list().has_value(); }));
    EXPECT_EQ(cardIDs(shown.pane), (QStringList { feedbinAccountID, freshID }));
    EXPECT_EQ(captions(shown.pane), (QStringList { "Connected", "Connect", "Connect", "Connected" }));
    const ConnectedAccountCardView* review = shown.pane.card(freshID);
    EXPECT_FALSE(review->reviewBanner()->isHidden());
    EXPECT_TRUE(review->button(Action::sync)->isHidden());
    EXPECT_EQ(statusOf(shown.pane), QString());
}

TEST(ConnectedAccountsPane, AFailedFirstLoadMakesTheTilesUnavailableAndSaysWhy)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    local.service().setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/connected-accounts"), Fault { .status = 500 });
    ShownPane shown(&local.client());
    ASSERT_TRUE(waitUntil([&] { return shown.pane.loadFailed(); }));
    EXPECT_EQ(captions(shown.pane), QStringList(4, QStringLiteral("Unavailable")));
    EXPECT_TRUE(statusOf(shown.pane).startsWith(QStringLiteral("Couldn’t load your connected accounts: "))) << statusOf(shown.pane).toStdString();
    EXPECT_TRUE(shown.pane.cards().empty());

    // Shown again, it tries again.
    local.service().clearFaults();
    shown.pane.viewWillAppear();
    ASSERT_TRUE(waitUntil([&] { return shown.pane.list().has_value(); }));
    EXPECT_FALSE(shown.pane.loadFailed());
    EXPECT_EQ(statusOf(shown.pane), QString());
}

TEST(ConnectedAccountsPane, EachStateOfAnAccountShowsItsButtonsAndTile)
{
    using Status = ConnectedAccountStatus;
    struct Case {
        const char* name;
        std::vector<ConnectedAccount> accounts;
        QString feedbinCaption;
        bool sync, reconnect, finish, banner;
    };
    ConnectedAccount syncing = testing_support::account(QStringLiteral("a"), ConnectedAccountProvider::feedbin, Status::active);
    syncing.syncing = true;
    const Case cases[] = {
        { "none", {}, QStringLiteral("Connect"), false, false, false, false },
        { "active", { testing_support::account(QStringLiteral("a"), ConnectedAccountProvider::feedbin, Status::active) },
            QStringLiteral("Connected"), true, false, false, false },
        { "failing", { testing_support::account(QStringLiteral("a"), ConnectedAccountProvider::feedbin, Status::error) },
            QStringLiteral("Connected"), true, false, false, false },
        { "sign-in refused", { testing_support::account(QStringLiteral("a"), ConnectedAccountProvider::feedbin, Status::authFailed) },
            QStringLiteral("Connected"), false, true, false, false },
        { "awaiting set-up", { testing_support::account(QStringLiteral("a"), ConnectedAccountProvider::feedbin, Status::setup) },
            QStringLiteral("Finish Setup"), false, false, true, false },
        { "review", { testing_support::account(QStringLiteral("a"), ConnectedAccountProvider::feedbin, Status::review) },
            QStringLiteral("Connected"), false, false, false, true },
        { "syncing", { syncing }, QStringLiteral("Connected"), true, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeConnectedAccountsAPI api;
        api.connectedAccountsCall.answer = returning(testing_support::listOf(c.accounts));
        ShownPane shown(&api);
        ASSERT_TRUE(waitUntil([&] { return shown.pane.list().has_value(); }));
        shown.pane.setPollInterval(1h);
        EXPECT_EQ(shown.pane.tile(ConnectedAccountProvider::feedbin)->captionText(), c.feedbinCaption);
        EXPECT_EQ(shown.pane.tile(ConnectedAccountProvider::feedbin)->isEnabled(), c.feedbinCaption != QLatin1String("Connected"));
        EXPECT_EQ(shown.pane.tile(ConnectedAccountProvider::freshrss)->captionText(), QStringLiteral("Connect"));
        ASSERT_EQ(shown.pane.cards().size(), c.accounts.size());
        if (c.accounts.empty())
            continue;
        const ConnectedAccountCardView* card = shown.pane.cards().front();
        EXPECT_EQ(!card->button(Action::sync)->isHidden(), c.sync);
        EXPECT_EQ(!card->button(Action::reconnect)->isHidden(), c.reconnect);
        EXPECT_EQ(!card->button(Action::finishSetup)->isHidden(), c.finish);
        EXPECT_EQ(!card->reviewBanner()->isHidden(), c.banner);
        EXPECT_FALSE(card->button(Action::disconnect)->isHidden());
        EXPECT_EQ(card->button(Action::sync)->isEnabled(), !c.accounts.front().syncing);
        EXPECT_EQ(card->spinner()->isVisible(), c.accounts.front().syncing);
        EXPECT_EQ(shown.pane.isPolling(), c.accounts.front().syncing);
    }
}

TEST(ConnectedAccountsPane, SyncNowIsFollowedUntilTheAccountIsIdleThenTheChannelsReloadOnce)
{
    SignedInLocalService local(300);
    ASSERT_TRUE(local.isReady());
    ShownPane shown(&local.client());
    ASSERT_TRUE(waitUntil([&] { return shown.pane.list().has_value(); }));
    QPushButton* sync = shown.pane.card(feedbinAccountID)->button(Action::sync);
    sync->click();
    // A second click while the answer is awaited sends nothing more.
    EXPECT_FALSE(sync->isEnabled());
    EXPECT_TRUE(shown.pane.isBusy(feedbinAccountID));
    ASSERT_TRUE(waitUntil([&] { return shown.pane.isPolling(); }));
    EXPECT_EQ(shown.pane.card(feedbinAccountID)->button(Action::sync)->text(), QStringLiteral("Syncing…"));
    ASSERT_TRUE(waitUntil([&] { return !shown.pane.isPolling(); }));
    EXPECT_FALSE(shown.pane.list()->accounts.front().syncing);
    EXPECT_EQ(shown.reloads, 1);
    EXPECT_EQ(statusOf(shown.pane), QString());
}

TEST(ConnectedAccountsPane, PollingStopsAndSaysSoWhenTheServiceRefusesButRidesOutAPassingFault)
{
    struct Case {
        const char* name;
        Fault fault;
        bool stops;
    };
    const Case cases[] = {
        { "forbidden", Fault { .status = 403 }, true },
        { "gone", Fault { .status = 404 }, true },
        { "one server error", Fault { .status = 500, .count = 1 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignedInLocalService local(400);
        ASSERT_TRUE(local.isReady());
        ShownPane shown(&local.client());
        ASSERT_TRUE(waitUntil([&] { return shown.pane.list().has_value(); }));
        shown.pane.card(feedbinAccountID)->button(Action::sync)->click();
        ASSERT_TRUE(waitUntil([&] { return shown.pane.isPolling(); }));
        local.service().setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/connected-accounts"), c.fault);
        ASSERT_TRUE(waitUntil([&] { return !shown.pane.isPolling(); }));
        if (c.stops) {
            EXPECT_TRUE(statusOf(shown.pane).startsWith(QStringLiteral("Couldn’t follow the sync: "))) << statusOf(shown.pane).toStdString();
            EXPECT_TRUE(shown.pane.list()->accounts.front().syncing);
        } else {
            EXPECT_EQ(statusOf(shown.pane), QString());
            EXPECT_FALSE(shown.pane.list()->accounts.front().syncing);
        }
    }
}

TEST(ConnectedAccountsPane, RemovingReviewedFeedsReloadsTheChannelsAndKeepingThemDoesNot)
{
    for (const bool remove : { true, false }) {
        SCOPED_TRACE(remove);
        SignedInLocalService local;
        ASSERT_TRUE(local.isReady());
        ShownPane shown(&local.client());
        ASSERT_TRUE(waitUntil([&] { return shown.pane.list().has_value(); }));
        shown.pane.card(freshID)->button(remove ? Action::reviewApply : Action::reviewKeep)->click();
        ASSERT_TRUE(waitUntil([&] { return !shown.pane.isBusy(freshID); }));
        EXPECT_EQ(shown.pane.list()->accounts.at(1).status, ConnectedAccountStatus::active);
        EXPECT_TRUE(shown.pane.card(freshID)->reviewBanner()->isHidden());
        EXPECT_EQ(shown.reloads, remove ? 1 : 0);
    }
}

TEST(ConnectedAccountsPane, AConflictShowsItsMessageAndReloadsTheList)
{
    FakeConnectedAccountsAPI api;
    const ConnectedAccount active = testing_support::account(QStringLiteral("a"), ConnectedAccountProvider::feedbin, ConnectedAccountStatus::active);
    api.connectedAccountsCall.answer = returning(testing_support::listOf({ active }));
    api.syncConnectedAccountCall.answer = throwing<ConnectedAccount>(
        APIError::http(409, QStringLiteral(R"({"message":"Finish setting up this account first.","code":"setup_required"})")));
    ShownPane shown(&api);
    ASSERT_TRUE(waitUntil([&] { return shown.pane.list().has_value(); }));
    const size_t loads = api.connectedAccountsCall.calls.size();
    shown.pane.perform(Action::sync, active);
    ASSERT_TRUE(waitUntil([&] { return !shown.pane.isBusy(QStringLiteral("a")); }));
    EXPECT_EQ(api.connectedAccountsCall.calls.size(), loads + 1);
    EXPECT_EQ(api.syncConnectedAccountCall.calls.size(), 1u);
}

TEST(ConnectedAccountsPane, DisconnectAsksFirstAndDropsTheCardWithoutReloadingChannels)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    ShownPane shown(&local.client());
    ASSERT_TRUE(waitUntil([&] { return shown.pane.list().has_value(); }));
    for (const bool confirm : { false, true }) {
        shown.pane.card(feedbinAccountID)->button(Action::disconnect)->click();
        QMessageBox* alert = visibleAlert(shown.pane);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), QStringLiteral("Disconnect Feedbin?"));
        EXPECT_EQ(alert->informativeText(),
            QStringLiteral("Quenlark will stop syncing demo@quenlark.test. Your channels and feeds stay in Quenlark."));
        QAbstractButton* choice = nullptr;
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == (confirm ? QStringLiteral("Disconnect") : QStringLiteral("Cancel")))
                choice = button;
        ASSERT_NE(choice, nullptr);
        choice->click();
        ASSERT_TRUE(waitUntil([&] { return visibleAlert(shown.pane) == nullptr; }));
        if (!confirm) {
            EXPECT_EQ(cardIDs(shown.pane), (QStringList { feedbinAccountID, freshID }));
        }
    }
    ASSERT_TRUE(waitUntil([&] { return cardIDs(shown.pane) == QStringList { freshID }; }));
    EXPECT_EQ(shown.pane.tile(ConnectedAccountProvider::feedbin)->captionText(), QStringLiteral("Connect"));
    EXPECT_EQ(shown.reloads, 0);
}

TEST(ConnectedAccountsPane, ASignOutWhileAnActionRunsDropsItsResult)
{
    FakeConnectedAccountsAPI api;
    const ConnectedAccount active = testing_support::account(QStringLiteral("a"), ConnectedAccountProvider::feedbin, ConnectedAccountStatus::active);
    api.connectedAccountsCall.answer = returning(testing_support::listOf({ active }));
    bool signedIn = true;
    bool answered = false;
    api.syncConnectedAccountCall.answer = [&answered, active](QString) -> QCoro::Task<ConnectedAccount> {
        co_await QCoro::sleepFor(50ms);
        answered = true;
        co_return active;
    };
    ShownPane shown(&api, [&signedIn] { return signedIn; });
    ASSERT_TRUE(waitUntil([&] { return shown.pane.list().has_value(); }));
    shown.pane.perform(Action::sync, active);
    signedIn = false;
    shown.pane.resetSession();
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_FALSE(shown.pane.list().has_value());
    EXPECT_TRUE(shown.pane.cards().empty());
    EXPECT_FALSE(shown.pane.isBusy(QStringLiteral("a")));
}

TEST(ConnectedAccountsPane, ConnectingFromATileAddsAnAccountAwaitingItsSetUp)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    ShownPane shown(&local.client());
    ASSERT_TRUE(waitUntil([&] { return shown.pane.list().has_value(); }));
    shown.pane.tile(ConnectedAccountProvider::theoldreader)->click();
    auto* sheet = shown.pane.findChild<ConnectedAccountSheetController*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Sign in to The Old Reader"));
    // One sheet at a time.
    shown.pane.tile(ConnectedAccountProvider::bazqux)->click();
    EXPECT_EQ(shown.pane.findChildren<ConnectedAccountSheetController*>().size(), 1);

    sheet->usernameField()->setText(QStringLiteral("  reader@example.com "));
    sheet->passwordField()->setText(QStringLiteral("secret"));
    sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->step() == ConnectedAccountSheetController::Step::setup; }));
    EXPECT_EQ(shown.pane.list()->accounts.size(), 3u);
    EXPECT_EQ(shown.pane.list()->accounts.back().status, ConnectedAccountStatus::setup);
    EXPECT_EQ(shown.pane.tile(ConnectedAccountProvider::theoldreader)->captionText(), QStringLiteral("Finish Setup"));
    // An account awaiting its set-up changes no channel yet.
    EXPECT_EQ(shown.reloads, 0);

    sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return shown.pane.findChild<ConnectedAccountSheetController*>() == nullptr
                                    || !shown.pane.findChild<ConnectedAccountSheetController*>()->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return shown.pane.list()->accounts.back().status == ConnectedAccountStatus::active; }));
    EXPECT_EQ(shown.pane.tile(ConnectedAccountProvider::theoldreader)->captionText(), QStringLiteral("Connected"));
    EXPECT_GE(shown.reloads, 1);
}

QCoro::Task<ConnectedAccountsList> answerWith(ConnectedAccountsList list)
{
    co_return list;
}

// An active account of `id` ("a" at Feedbin, "b" at FreshRSS) with `pending` feeds still to add.
ConnectedAccount atWork(const QString& id, qint64 pending, bool syncing = false)
{
    ConnectedAccount account = testing_support::account(id,
        id == QLatin1String("a") ? ConnectedAccountProvider::feedbin : ConnectedAccountProvider::freshrss, ConnectedAccountStatus::active);
    account.counts.pending = pending;
    account.syncing = syncing;
    return account;
}

// Whenever a newer list finds idle an account that was at work (syncing, or with feeds still
// waiting to be added), the sidebar's channels are reloaded: once for that list, however many
// accounts finished, and never for an account that was idle, new or gone.
TEST(ConnectedAccountsPane, AnAccountThatFinishesItsWorkReloadsTheChannelsOnce)
{
    struct Case {
        const char* name;
        std::vector<ConnectedAccount> before;
        std::vector<ConnectedAccount> after;
        int reloads;
    };
    const Case cases[] = {
        { "pending feeds drop to 0", { atWork("a", 3) }, { atWork("a", 0) }, 1 },
        { "pending feeds drop below 0", { atWork("a", 3) }, { atWork("a", -1) }, 1 },
        { "a sync ends", { atWork("a", 0, true) }, { atWork("a", 0) }, 1 },
        { "pending feeds fall but remain", { atWork("a", 3) }, { atWork("a", 1) }, 0 },
        { "pending feeds drop to 0 while a sync runs", { atWork("a", 3) }, { atWork("a", 0, true) }, 0 },
        { "two accounts finish in one list", { atWork("a", 2), atWork("b", 0, true) }, { atWork("a", 0), atWork("b", 0) }, 1 },
        { "one finishes as another starts", { atWork("a", 2), atWork("b", 0) }, { atWork("a", 0), atWork("b", 0, true) }, 1 },
        { "an idle account stays idle", { atWork("a", 0) }, { atWork("a", 0) }, 0 },
        { "an idle account starts work", { atWork("a", 0) }, { atWork("a", 4) }, 0 },
        { "a new account arrives idle", { atWork("a", 0) }, { atWork("a", 0), atWork("b", 0) }, 0 },
        { "an account at work leaves the list", { atWork("a", 3) }, {}, 0 },
    };
    const auto work = [](const ConnectedAccountsList& list) {
        std::vector<std::tuple<QString, qint64, bool>> shown;
        for (const ConnectedAccount& account : list.accounts)
            shown.emplace_back(account.id, account.counts.pending, account.syncing);
        return shown;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeConnectedAccountsAPI api;
        ConnectedAccountsList current = testing_support::listOf(c.before);
        api.connectedAccountsCall.answer = [&current] { return answerWith(current); };
        ShownPane shown(&api);
        ASSERT_TRUE(waitUntil([&] { return shown.pane.list().has_value(); }));
        EXPECT_EQ(shown.reloads, 0) << "a first list finishes nothing";

        // The next list comes from polling or from showing the pane again, whichever is first.
        current = testing_support::listOf(c.after);
        shown.pane.viewWillAppear();
        ASSERT_TRUE(waitUntil([&] { return shown.pane.list() && work(*shown.pane.list()) == work(current); }));
        EXPECT_EQ(shown.reloads, c.reloads);
        // The same list again finishes nothing more.
        shown.pane.viewWillAppear();
        EXPECT_EQ(shown.reloads, c.reloads);
    }
}

// While an action of an account runs the account is busy: its buttons are disabled, and a
// further action on it, clicked or asked for otherwise, sends nothing. Another account is not
// held up, and once the answer is in the account takes actions again.
TEST(ConnectedAccountsPane, ABusyAccountTakesNoSecondAction)
{
    const ConnectedAccount a = atWork("a", 0);
    const ConnectedAccount b = atWork("b", 0);
    const auto click = [](ShownPane& shown, const QString& id, Action action) {
        QTest::mouseClick(shown.pane.card(id)->button(action), Qt::LeftButton);
    };
    struct Case {
        const char* name;
        std::function<void(ShownPane&)> second;
        size_t syncs;
        std::vector<QString> syncedIDs;
    };
    const Case cases[] = {
        { "Sync Now clicked again", [&](ShownPane& shown) { click(shown, a.id, Action::sync); }, 1, { a.id } },
        { "Disconnect clicked", [&](ShownPane& shown) { click(shown, a.id, Action::disconnect); }, 1, { a.id } },
        { "a sync asked for again", [&](ShownPane& shown) { shown.pane.perform(Action::sync, a); }, 1, { a.id } },
        { "a disconnect confirmed", [&](ShownPane& shown) { shown.pane.disconnect(a); }, 1, { a.id } },
        { "the other account's Sync Now", [&](ShownPane& shown) { click(shown, b.id, Action::sync); }, 2, { a.id, b.id } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeConnectedAccountsAPI api;
        api.connectedAccountsCall.answer = returning(testing_support::listOf({ a, b }));
        testing_support::HeldAnswers<ConnectedAccount> syncs;
        api.syncConnectedAccountCall.answer = syncs.answerer();
        api.disconnectAccountCall.answer = testing_support::succeeding();
        ShownPane shown(&api);
        ASSERT_TRUE(waitUntil([&] { return shown.pane.list().has_value(); }));

        click(shown, a.id, Action::sync);
        ASSERT_TRUE(shown.pane.isBusy(a.id));
        EXPECT_FALSE(shown.pane.card(a.id)->button(Action::sync)->isEnabled());
        EXPECT_FALSE(shown.pane.card(a.id)->button(Action::disconnect)->isEnabled());
        c.second(shown);
        EXPECT_EQ(visibleAlert(shown.pane), nullptr);
        EXPECT_TRUE(api.disconnectAccountCall.calls.empty());
        ASSERT_EQ(api.syncConnectedAccountCall.calls.size(), c.syncs);
        for (size_t call = 0; call < c.syncs; ++call)
            EXPECT_EQ(std::get<0>(api.syncConnectedAccountCall.calls[call]), c.syncedIDs[call]);
        EXPECT_EQ(shown.pane.cards().size(), 2u);

        syncs.succeed(0, a);
        ASSERT_TRUE(waitUntil([&] { return !shown.pane.isBusy(a.id); }));
        click(shown, a.id, Action::sync);
        EXPECT_EQ(api.syncConnectedAccountCall.calls.size(), c.syncs + 1);
        syncs.cancelPending();
    }
}

} // namespace
