/*
 * Takes a CallbackRouter through waiting, delivery and giving up, and checks which handler, if
 * any, gets the address. A table covers single deliveries, where the schemes of router, waiter and
 * address decide; the other tests cover sequences of waits and deliveries. The handlers write to
 * local variables that are checked right after deliver without running an event loop, so a handler
 * has to be called before deliver returns.
 */
#include "Platform/CallbackRouter.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// The name becomes part of the test's name, so it must be unique and made of letters and digits,
// without spaces.
struct DeliveryCase {
    const char* name;
    QString routerScheme;
    std::optional<QString> waiterScheme; // none: nothing waits
    QString url;
    bool delivered;
};

class CallbackRouterDelivery : public testing::TestWithParam<DeliveryCase> { };

TEST_P(CallbackRouterDelivery, HandsOnlyAcceptedAddressesToAWaitingSignIn)
{
    const DeliveryCase& c = GetParam();
    CallbackRouter router(c.routerScheme);
    QObject receiver;
    std::vector<QUrl> received;
    if (c.waiterScheme)
        router.wait(&receiver, *c.waiterScheme, [&received](const QUrl& url) { received.push_back(url); });

    // The return value and the handler must agree: true comes with exactly one call, false with
    // none.
    EXPECT_EQ(router.deliver(QUrl(c.url)), c.delivered);
    if (c.delivered) {
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received.front(), QUrl(c.url));
    } else {
        EXPECT_TRUE(received.empty());
    }
}

// Both schemes have to fit the address. With router "quenlark" and waiter "https", an https
// address fits the waiter and is still dropped. QUrl lowercases the scheme it parses, so
// "QuenLark" and "QUENLARK" match only if case is ignored. The unclosed bracket makes the host,
// and so the whole QUrl, invalid.
INSTANTIATE_TEST_SUITE_P(Cases, CallbackRouterDelivery,
    testing::Values(
        DeliveryCase {"whileWaiting", "quenlark", "quenlark", "quenlark://auth/callback?code=c&state=s", true},
        DeliveryCase {"schemeInOtherCase", "QuenLark", "QUENLARK", "quenlark://auth/callback?code=c", true},
        DeliveryCase {"nothingWaits", "quenlark", std::nullopt, "quenlark://auth/callback?code=c", false},
        DeliveryCase {"otherSchemeEvenIfAWaiterWantsIt", "quenlark", "https", "https://evil.example/auth/callback", false},
        DeliveryCase {"waiterOfAnotherScheme", "quenlark", "other", "quenlark://auth/callback?code=c", false},
        DeliveryCase {"notAnAddress", "quenlark", "quenlark", "quenlark://[oops/auth/callback", false},
        DeliveryCase {"noSchemeConfigured", "", "", "auth/callback", false}),
    [](const testing::TestParamInfo<DeliveryCase>& info) { return std::string(info.param.name); });

struct Recorder {
    QObject receiver;
    std::vector<QUrl> received;
    // The handler keeps a pointer to this Recorder, which therefore must stay in place for as long
    // as the handler can be called.
    CallbackRouter::Handler handler()
    {
        return [this](const QUrl& url) { received.push_back(url); };
    }
};

const QUrl callback(QStringLiteral("quenlark://auth/callback?code=c&state=s"));

TEST(CallbackRouter, DeliversOnceThenDropsUntilSomeoneWaitsAgain)
{
    CallbackRouter router(QStringLiteral("quenlark"));
    Recorder recorder;
    router.wait(&recorder.receiver, QStringLiteral("quenlark"), recorder.handler());
    EXPECT_TRUE(router.deliver(callback));
    // The first delivery used up the wait, so the same address now finds nobody.
    EXPECT_FALSE(router.deliver(callback));
    EXPECT_EQ(recorder.received.size(), 1u);
}

TEST(CallbackRouter, DropsAddressesForWaitersThatEndedOrDied)
{
    CallbackRouter router(QStringLiteral("quenlark"));
    Recorder stopped;
    router.wait(&stopped.receiver, QStringLiteral("quenlark"), stopped.handler());
    router.stopWaiting(&stopped.receiver);
    std::vector<QUrl> received;
    auto dying = std::make_unique<QObject>();
    router.wait(dying.get(), QStringLiteral("quenlark"), [&received](const QUrl& url) { received.push_back(url); });
    // Destroying the receiver must end its wait without a call to stopWaiting. The vector outlives
    // it, so a wrong call would show up there.
    dying.reset();

    EXPECT_FALSE(router.deliver(callback));
    EXPECT_TRUE(stopped.received.empty());
    EXPECT_TRUE(received.empty());
}

TEST(CallbackRouter, LatestSignInGetsTheAddress)
{
    CallbackRouter router(QStringLiteral("quenlark"));
    Recorder earlier;
    Recorder later;
    router.wait(&earlier.receiver, QStringLiteral("quenlark"), earlier.handler());
    router.wait(&later.receiver, QStringLiteral("quenlark"), later.handler());
    EXPECT_TRUE(router.deliver(callback));
    EXPECT_TRUE(earlier.received.empty());
    EXPECT_EQ(later.received.size(), 1u);
    // The earlier one still waits and takes the next address.
    EXPECT_TRUE(router.deliver(callback));
    EXPECT_EQ(earlier.received.size(), 1u);
}

TEST(CallbackRouter, HandlerMayWaitAgain)
{
    CallbackRouter router(QStringLiteral("quenlark"));
    QObject receiver;
    int calls = 0;
    // Waits again while deliver is still calling it. The new wait must outlast that delivery and
    // take the next address, which brings calls to 2.
    std::function<void(const QUrl&)> handler = [&](const QUrl&) {
        ++calls;
        router.wait(&receiver, QStringLiteral("quenlark"), handler);
    };
    router.wait(&receiver, QStringLiteral("quenlark"), handler);
    EXPECT_TRUE(router.deliver(callback));
    EXPECT_TRUE(router.deliver(callback));
    EXPECT_EQ(calls, 2);
}

} // namespace
