/*
 * Checks the pane that shows a person's newsletter address, using the loader and the signed-in
 * test passed to its constructor. The loader is either a small coroutine or a call to the local
 * service. The tests prepare the pane in one order, ensureViewLoaded(), show(), then
 * viewWillAppear(), and the last of these starts the load when signed in. The reply arrives later,
 * so they wait for address() or a status text before looking further.
 */
#include "Fault.h"
#include "UI/Accounts/NewslettersSettingsController.h"
#include "support/Await.h"
#include "support/SignedInLocalService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using testing_support::SignedInLocalService;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

QString statusOf(const NewslettersSettingsController& pane)
{
    // A hidden label counts as no status, whatever text it still holds.
    return pane.status()->isHidden() ? QString() : pane.status()->text();
}

TEST(NewslettersPane, SignedOutAsksNothing)
{
    int loads = 0;
    NewslettersSettingsController pane(
        [&loads]() -> QCoro::Task<NewsletterAddress> {
            // A QCoro task runs at once up to its first suspension, so an unwanted load would be
            // counted here without waiting.
            ++loads;
            co_return NewsletterAddress {};
        },
        [] { return false; });
    pane.ensureViewLoaded();
    pane.show();
    pane.viewWillAppear();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(pane.addressField()->text(), QStringLiteral("Sign in to get your address"));
    EXPECT_FALSE(pane.copyButton()->isEnabled());
    EXPECT_TRUE(pane.destination()->isHidden());
}

TEST(NewslettersPane, ShowsTheAddressFromTheServiceAndCopiesIt)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    APIClient* client = &local.client();
    NewslettersSettingsController pane([client] { return client->newsletterAddress(); }, [] { return true; });
    // Short, so that the wait for the notice to go stays brief.
    pane.setCopiedNoticeDuration(30ms);
    pane.ensureViewLoaded();
    pane.show();
    pane.viewWillAppear();
    EXPECT_EQ(pane.addressField()->text(), QStringLiteral("Loading…"));
    ASSERT_TRUE(waitUntil([&] { return pane.address().has_value(); }));
    EXPECT_EQ(pane.addressField()->text(), QStringLiteral("demo.quill-7k2@letters.quenlark.test"));
    EXPECT_TRUE(pane.copyButton()->isEnabled());
    EXPECT_FALSE(pane.destination()->isHidden());
    EXPECT_TRUE(pane.destination()->text().startsWith(QStringLiteral("New senders go to ")));

    pane.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("demo.quill-7k2@letters.quenlark.test"));
    EXPECT_EQ(statusOf(pane), QStringLiteral("Copied"));
    EXPECT_TRUE(waitUntil([&] { return statusOf(pane).isEmpty(); }));
}

TEST(NewslettersPane, AFailedLoadSaysWhyAndTheNextShowingTriesAgain)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    // Fails one request only; the second viewWillAppear() then gets the service's own answer.
    local.service().setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/newsletters/address"), Fault { .status = 500, .count = 1 });
    APIClient* client = &local.client();
    NewslettersSettingsController pane([client] { return client->newsletterAddress(); }, [] { return true; });
    pane.ensureViewLoaded();
    pane.show();
    pane.viewWillAppear();
    ASSERT_TRUE(waitUntil([&] { return !statusOf(pane).isEmpty(); }));
    EXPECT_TRUE(statusOf(pane).startsWith(QStringLiteral("Couldn’t load your newsletter address: ")));
    EXPECT_EQ(pane.addressField()->text(), QStringLiteral("Loading…"));
    pane.viewWillAppear();
    ASSERT_TRUE(waitUntil([&] { return pane.address().has_value(); }));
    EXPECT_EQ(statusOf(pane), QString());
}

TEST(NewslettersPane, ASignOutForgetsTheAddressAtOnce)
{
    bool signedIn = true;
    // Answers with an address and empty values for the rest, so the pane has no destination to
    // name and keeps that line hidden.
    NewslettersSettingsController pane(
        []() -> QCoro::Task<NewsletterAddress> { co_return NewsletterAddress { QStringLiteral("a@letters.example"), {}, {}, {} }; },
        [&signedIn] { return signedIn; });
    pane.ensureViewLoaded();
    pane.show();
    pane.viewWillAppear();
    ASSERT_TRUE(waitUntil([&] { return pane.address().has_value(); }));
    EXPECT_TRUE(pane.destination()->isHidden());
    // The pane reads this flag through the captured reference, so it must be false by the time
    // resetSession() picks the text to show.
    signedIn = false;
    pane.resetSession();
    EXPECT_FALSE(pane.address().has_value());
    EXPECT_EQ(pane.addressField()->text(), QStringLiteral("Sign in to get your address"));
    EXPECT_FALSE(pane.copyButton()->isEnabled());
}

} // namespace
