#include "App/QuitCoordinator.h"
#include "Auth/AuthStore.h"
#include "LocalService.h"
#include "Platform/InMemorySecretStore.h"

#include "support/Await.h"
#include "support/ScopedDefaults.h"
#include "support/ScriptedWebAuthSession.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QElapsedTimer>
#include <QPromise>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

const QString keyringService = QStringLiteral("app.quenlark.tests.local");

// A keyring that answers late, as one waiting on an unlock prompt or a slow daemon does: while
// held, every call waits until answer(); it then answers as a keyring in memory, or fails with
// `failure` when that is set.
class LateSecretStore final : public SecretStore {
public:
    LateSecretStore() { answer(); }

    void hold()
    {
        m_gate = std::make_shared<QPromise<void>>();
        m_gate->start();
    }
    // Lets the waiting calls go on; later ones answer at once until the next hold().
    void answer()
    {
        if (!m_gate) {
            m_gate = std::make_shared<QPromise<void>>();
            m_gate->start();
        }
        m_gate->finish();
    }

    QCoro::Task<Lookup> find(QString s, QString a) override
    {
        co_await late();
        if (failure)
            co_return Lookup {*failure, {}};
        co_return co_await kept.find(s, a);
    }
    QCoro::Task<int> update(QString s, QString a, QByteArray d) override
    {
        co_await late();
        co_return failure ? *failure : co_await kept.update(s, a, d);
    }
    QCoro::Task<int> add(QString s, QString a, QByteArray d) override
    {
        co_await late();
        co_return failure ? *failure : co_await kept.add(s, a, d);
    }
    QCoro::Task<int> remove(QString s, QString a) override
    {
        ++removals;
        co_await late();
        co_return failure ? *failure : co_await kept.remove(s, a);
    }

    InMemorySecretStore kept;
    std::optional<int> failure;
    int waiting = 0;
    int removals = 0;

private:
    QCoro::Task<void> late()
    {
        // The gate of this call: a later hold() does not stop a call already let through. An
        // open gate answers without a suspension, as a keyring in memory does.
        const auto gate = m_gate;
        if (gate->future().isFinished())
            co_return;
        ++waiting;
        QFuture<void> opened = gate->future();
        co_await opened;
        --waiting;
    }

    std::shared_ptr<QPromise<void>> m_gate;
};

// Runs the application's main loop until it quits, as main() does; one that does not end within
// 20 seconds is stopped with -1.
int runApplication()
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(20000);
    return QApplication::exec();
}

} // namespace

class SessionPersistenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(localService.start());
        defaults = std::make_unique<testing_support::ScopedDefaults>(testing_support::localBundle(localService.baseUrl().toString()));
        WebAuthSession::setFactory(ScriptedWebAuthSession::factory({}));
    }

    void TearDown() override
    {
        // Calls still held finish before the keyring goes.
        keyring.answer();
        EXPECT_TRUE(waitUntil([this] { return keyring.waiting == 0; }));
        WebAuthSession::setFactory(nullptr);
    }

    std::unique_ptr<AuthStore> makeStore() { return std::make_unique<AuthStore>(SessionStore(Keychain(keyringService, &keyring))); }

    // A store signed in through the scripted browser whose session the keyring keeps.
    std::unique_ptr<AuthStore> signedInStore()
    {
        auto store = makeStore();
        await(store->signIn(nullptr, false));
        EXPECT_TRUE(waitUntil([&] { return !store->isWriting(); }));
        return store;
    }

    // The session the next launch finds.
    std::optional<StoredSession> keptSession()
    {
        return await(SessionStore(Keychain(keyringService, &keyring.kept)).load());
    }

    LocalService localService;
    std::unique_ptr<testing_support::ScopedDefaults> defaults;
    LateSecretStore keyring;
};

TEST_F(SessionPersistenceTest, WhatThePersonDoesWhileTheStartUpRestoreWaitsHasTheLastWord)
{
    const StoredSession earlier = *signedInStore()->session();
    for (const bool signsInAgain : {false, true}) {
        SCOPED_TRACE(signsInAgain ? "signs in again" : "signs out");
        ASSERT_EQ(keptSession(), earlier);
        keyring.hold();
        auto store = makeStore();
        ASSERT_FALSE(store->isRestored());
        std::optional<StoredSession> chosen;
        if (signsInAgain) {
            await(store->signIn(nullptr, false));
            chosen = store->session();
        } else {
            store->discardStoredSession();
        }
        keyring.answer();
        await(store->whenRestored());
        ASSERT_TRUE(waitUntil([&] { return !store->isWriting(); }));
        EXPECT_EQ(store->session(), chosen);
        EXPECT_EQ(keptSession(), chosen);
        EXPECT_EQ(makeStore()->session(), chosen) << "the next launch";
        // The next round starts from the earlier session again.
        await(SessionStore(Keychain(keyringService, &keyring.kept)).save(earlier));
    }
}

TEST_F(SessionPersistenceTest, AKeyringThatFailsIsToldUntilItKeepsTheSession)
{
    keyring.failure = SecretStore::interactionDenied;
    keyring.hold();
    auto store = makeStore();
    EXPECT_FALSE(store->keyringProblem().has_value()) << "nothing is known before it answers";
    keyring.answer();
    await(store->whenRestored());
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_EQ(store->keyringProblem(), AuthStore::keyringProblemText(SecretStore::interactionDenied));

    // Once a save goes through, there is nothing to tell.
    keyring.failure.reset();
    await(store->signIn(nullptr, false));
    ASSERT_TRUE(waitUntil([&] { return !store->isWriting(); }));
    EXPECT_FALSE(store->keyringProblem().has_value());
    EXPECT_EQ(keptSession(), store->session());

    // A save that fails is told, and the session lasts this run.
    keyring.failure = SecretStore::notAvailable;
    await(store->signIn(nullptr, false));
    ASSERT_TRUE(waitUntil([&] { return !store->isWriting(); }));
    EXPECT_TRUE(store->isSignedIn());
    EXPECT_EQ(store->keyringProblem(), AuthStore::keyringProblemText(SecretStore::notAvailable));
}

TEST_F(SessionPersistenceTest, TheKeyringIsAskedToRemoveOnlyWhatItMayHold)
{
    // Restored from an empty keyring: a sign-out has nothing to remove.
    {
        auto store = makeStore();
        await(store->whenRestored());
        store->discardStoredSession();
        EXPECT_FALSE(store->isWriting());
        EXPECT_EQ(keyring.removals, 0);
    }
    // A save that failed may have left something: the sign-out removes it.
    {
        auto store = makeStore();
        await(store->whenRestored());
        keyring.failure = SecretStore::ioFailure;
        await(store->signIn(nullptr, false));
        ASSERT_TRUE(waitUntil([&] { return !store->isWriting(); }));
        keyring.failure.reset();
        store->discardStoredSession();
        ASSERT_TRUE(waitUntil([&] { return !store->isWriting(); }));
        EXPECT_GT(keyring.removals, 0);
    }
    // A kept session is removed.
    auto store = signedInStore();
    keyring.removals = 0;
    store->discardStoredSession();
    ASSERT_TRUE(waitUntil([&] { return !store->isWriting(); }));
    EXPECT_GT(keyring.removals, 0);
    EXPECT_EQ(keyring.kept.count(keyringService), 0);
}

TEST_F(SessionPersistenceTest, ASignOutJustBeforeQuittingIsKept)
{
    // Sign out and quit in the same turn; the keyring answers only a while later.
    const struct {
        const char* way;
        void (*quit)(QWidget& window);
    } ways[] = {
        {"the Quit command", [](QWidget&) { QCoreApplication::quit(); }},
        {"the last window closed", [](QWidget& window) { window.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        auto store = signedInStore();
        QuitCoordinator quitting(*store, std::chrono::seconds(10));
        QWidget window;
        window.show();
        keyring.hold();
        bool heldWithTheWindowGone = false;
        // Bound to the window, so that nothing of this case runs after it when the quit is not held.
        QTimer::singleShot(0, &window, [&] {
            store->discardStoredSession();
            way.quit(window);
            QTimer::singleShot(100, &window, [&] {
                heldWithTheWindowGone = store->isWriting() && !window.isVisible();
                keyring.answer();
            });
        });
        EXPECT_EQ(runApplication(), 0);
        EXPECT_TRUE(heldWithTheWindowGone) << "the quit waited for the keyring, the window did not";
        // What the keyring holds as the process ends.
        EXPECT_FALSE(store->isWriting());
        EXPECT_EQ(keyring.kept.count(service), 0);
        store.reset();
        EXPECT_FALSE(makeStore()->isSignedIn()) << "the next launch";
    }
}

TEST_F(SessionPersistenceTest, QuittingWaitsForAKeyringThatNeverAnswersOnlySoLong)
{
    auto store = signedInStore();
    QElapsedTimer clock;
    // With nothing to write, a quit is not held.
    {
        QuitCoordinator quitting(*store, std::chrono::seconds(10));
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        clock.start();
        EXPECT_EQ(runApplication(), 0);
        EXPECT_LT(clock.elapsed(), 5000);
    }
    QuitCoordinator quitting(*store, std::chrono::milliseconds(300));
    keyring.hold();
    QTimer::singleShot(0, store.get(), [&] {
        store->discardStoredSession();
        QCoreApplication::quit();
    });
    clock.start();
    EXPECT_EQ(runApplication(), 0);
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(store->isWriting());
}

// The process may end at any step of a refresh; whatever it leaves, the next launch still finds
// a session (the one before the refresh, or the renewed one).
TEST_F(SessionPersistenceTest, ARefreshCutShortNeverRemovesTheStoredSession)
{
    struct Step {
        const char* name;
        std::function<void()> hold;
        std::function<bool()> reached;
    };
    const QString discovery = QStringLiteral("/.well-known/oauth-authorization-server");
    // The route serves the document under any issuer path.
    const auto discoveries = [&] { return localService.requests(QStringLiteral("GET"), QStringLiteral("/**") + discovery).size(); };
    const auto refreshes = [&] { return localService.tokenRequestCount(QStringLiteral("refresh_token")); };
    qsizetype discoveriesBefore = 0;
    int refreshesBefore = 0;
    const Step steps[] = {
        { "discovery", [&] { localService.setFault(QStringLiteral("GET"), discovery, Fault { 0, 2000, false, false, 1 }); },
            [&] { return discoveries() > discoveriesBefore; } },
        { "token request",
            [&] { localService.setFault(QStringLiteral("POST"), QStringLiteral("/oauth2/token"), Fault { 0, 2000, false, false, 1 }); },
            [&] { return refreshes() > refreshesBefore; } },
        { "dropped connection",
            [&] { localService.setFault(QStringLiteral("POST"), QStringLiteral("/oauth2/token"), Fault { 0, 0, false, true, 1 }); },
            [&] { return refreshes() > refreshesBefore; } },
        { "keyring save", [&] { keyring.hold(); }, [&] { return keyring.waiting > 0; } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        auto store = signedInStore();
        discoveriesBefore = discoveries();
        refreshesBefore = refreshes();
        step.hold();
        auto refreshing = [](AuthStore& store) -> QCoro::Task<void> {
            try {
                co_await store.performRefresh();
            } catch (const std::exception&) {
            }
        };
        auto refresh = refreshing(*store);
        ASSERT_TRUE(waitUntil(step.reached));
        // The process ends: the store goes, and nothing of it runs again.
        store.reset();
        keyring.answer();
        localService.clearFaults();
        ASSERT_TRUE(keptSession().has_value());
        EXPECT_TRUE(makeStore()->isSignedIn()) << "the next launch";
    }
}
