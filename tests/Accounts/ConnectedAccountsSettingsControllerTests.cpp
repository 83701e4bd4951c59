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

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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

const QString feedbinID = QStringLiteral("5b0e6f3a-2c41-4d8e-9a7b-1f2e3d4c5b6a");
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
    EXPECT_EQ(cardIDs(shown.pane), (QStringList { feedbinID, freshID }));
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
    QPushButton* sync = shown.pane.card(feedbinID)->button(Action::sync);
    sync->click();
    // A second click while the answer is awaited sends nothing more.
    EXPECT_FALSE(sync->isEnabled());
    EXPECT_TRUE(shown.pane.isBusy(feedbinID));
    ASSERT_TRUE(waitUntil([&] { return shown.pane.isPolling(); }));
    EXPECT_EQ(shown.pane.card(feedbinID)->button(Action::sync)->text(), QStringLiteral("Syncing…"));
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
        shown.pane.card(feedbinID)->button(Action::sync)->click();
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
        shown.pane.card(feedbinID)->button(Action::disconnect)->click();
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
            EXPECT_EQ(cardIDs(shown.pane), (QStringList { feedbinID, freshID }));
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

} // namespace
