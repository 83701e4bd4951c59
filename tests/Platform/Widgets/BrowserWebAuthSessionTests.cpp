/*
 * Checks a sign-in that takes place in the user's browser while the application waits for a
 * callback address. A run opens the page, marks the shared wait as waiting and suspends; a
 * callback through the router, a cancel, a newer run, or the loss of the session or its anchor
 * window then ends it. The first ending decides the outcome, and afterwards the wait is over and
 * the router accepts no further callback. The browser is replaced by a function that records
 * addresses, so no page is really opened.
 */
#include "Platform/Widgets/BrowserWebAuthSession.h"

#include "Platform/BrowserSignInWait.h"
#include "Platform/CallbackRouter.h"
#include "Platform/SingleInstance.h"
#include "support/Await.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using Kind = WebAuthSession::Outcome::Kind;
using testing_support::await;

const QUrl authorizationPage(QStringLiteral("http://127.0.0.1:18081/authorize?state=s&code_challenge=c"));
const QUrl callback(QStringLiteral("quenlark://auth/callback?code=abc&state=s"));

// A shown anchor window, the router and a session whose browser records what it was asked to open.
struct Scene {
    Scene()
    {
        anchor->resize(400, 300);
        anchor->show();
    }

    std::unique_ptr<BrowserWebAuthSession> makeSession(bool browserOpens = true)
    {
        // The function captures this scene, so a session must not outlive the scene it came from.
        // Its result tells the session whether the browser opened.
        return std::make_unique<BrowserWebAuthSession>(router, [this, browserOpens](const QUrl& url) {
            opened.push_back(url);
            return browserOpens;
        }, wait);
    }

    // The run starts at once, up to its first suspension, so tests can look at the wait before
    // awaiting the task.
    QCoro::Task<WebAuthSession::Outcome> start(BrowserWebAuthSession& session, QWindow* window)
    {
        return session.run(authorizationPage, QStringLiteral("quenlark"), false, window);
    }

    // The order matters: the session refers to the router and the wait, so it is declared last and
    // destroyed first. The spy follows the wait it observes.
    CallbackRouter router {QStringLiteral("quenlark")};
    BrowserSignInWait wait;
    QSignalSpy waitChanges {&wait, &BrowserSignInWait::waitingChanged};
    std::unique_ptr<QWidget> anchor = std::make_unique<QWidget>();
    std::vector<QUrl> opened;
    std::unique_ptr<BrowserWebAuthSession> session = makeSession();
};

class BrowserWebAuthSessionTest : public testing::Test {
protected:
    // The anchor needs its native window before a test can pass on its handle.
    void SetUp() override { ASSERT_TRUE(QTest::qWaitForWindowExposed(scene.anchor.get())); }

    Scene scene;
};

// One way for a sign-in to end: the step that ends it, and the outcome expected from it. The
// address is empty unless a callback was delivered.
struct EndingCase {
    const char* name;
    std::function<void(Scene&)> act;
    Kind kind;
    QUrl url;
};

class BrowserWebAuthSessionEnding : public BrowserWebAuthSessionTest,
                                    public testing::WithParamInterface<EndingCase> { };

TEST_P(BrowserWebAuthSessionEnding, CompletesOnceAndEndsTheWait)
{
    const EndingCase& c = GetParam();
    auto task = scene.start(*scene.session, scene.anchor->windowHandle());
    ASSERT_TRUE(scene.wait.isWaiting());

    c.act(scene);
    const WebAuthSession::Outcome outcome = await(std::move(task));

    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.url, c.url);
    EXPECT_FALSE(scene.wait.isWaiting());
    // Exactly one change to waiting and one back, even in the cases where two endings follow each
    // other.
    EXPECT_EQ(scene.waitChanges, (QList<QList<QVariant>> {{true}, {false}}));
    // Nothing waits any more: a late callback is dropped.
    EXPECT_FALSE(scene.router.deliver(callback));
}

void deliverCallback(Scene& scene)
{
    // A true result means that a waiting sign-in took the address.
    EXPECT_TRUE(scene.router.deliver(callback));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserWebAuthSessionEnding,
    testing::Values(
        EndingCase {"cancelled", [](Scene& scene) { scene.wait.cancel(); }, Kind::cancelled, {}},
        EndingCase {"callback", deliverCallback, Kind::callback, callback},
        EndingCase {"callbackThenCancelBeforeResuming",
            [](Scene& scene) {
                // The callback is taken but the suspended run has not resumed yet. The cancel that
                // follows must not replace the outcome already decided.
                deliverCallback(scene);
                scene.wait.cancel();
            },
            Kind::callback, callback},
        EndingCase {"sessionDestroyed", [](Scene& scene) { scene.session.reset(); }, Kind::cancelled, {}},
        EndingCase {"sessionDestroyedAfterCallback",
            [](Scene& scene) {
                // Here the session itself is gone before the run resumes, and the callback still
                // has to reach the caller.
                deliverCallback(scene);
                scene.session.reset();
            },
            Kind::callback, callback},
        EndingCase {"anchorWindowDestroyed", [](Scene& scene) { scene.anchor.reset(); }, Kind::cancelled, {}}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST_F(BrowserWebAuthSessionTest, OpensThePageAndWaitsWithoutAWindowOfItsOwn)
{
    // Taken before the run so that a window opened by the session would show up as a difference.
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    auto task = scene.start(*scene.session, scene.anchor->windowHandle());

    EXPECT_EQ(scene.opened, std::vector<QUrl> {authorizationPage});
    EXPECT_TRUE(scene.wait.isWaiting());
    EXPECT_EQ(QApplication::topLevelWidgets(), windowsBefore);
    // A callback of another scheme leaves the sign-in waiting.
    EXPECT_FALSE(scene.router.deliver(QUrl(QStringLiteral("other://auth/callback?code=abc"))));
    EXPECT_TRUE(scene.wait.isWaiting());

    // Ends the sign-in, as awaiting the task would otherwise have nothing to complete it.
    scene.wait.cancel();
    EXPECT_EQ(await(std::move(task)).kind, Kind::cancelled);
}

TEST_F(BrowserWebAuthSessionTest, WithoutAnAnchorTheSignInStillWaitsAndEnds)
{
    auto task = scene.start(*scene.session, nullptr);
    EXPECT_TRUE(scene.wait.isWaiting());

    EXPECT_TRUE(scene.router.deliver(callback));
    EXPECT_EQ(await(std::move(task)).url, callback);
    EXPECT_FALSE(scene.wait.isWaiting());
}

TEST_F(BrowserWebAuthSessionTest, BrowserThatCannotBeOpenedRefusesToStart)
{
    const auto session = scene.makeSession(false);
    const WebAuthSession::Outcome outcome = await(scene.start(*session, scene.anchor->windowHandle()));

    EXPECT_EQ(outcome.kind, Kind::refusedToStart);
    EXPECT_FALSE(scene.wait.isWaiting());
    // The wait is never even announced when the browser fails to open, so there is no brief change
    // to waiting.
    EXPECT_TRUE(scene.waitChanges.isEmpty());
    EXPECT_FALSE(scene.router.deliver(callback));
}

TEST_F(BrowserWebAuthSessionTest, NewRunCancelsTheOneStillWaiting)
{
    auto first = scene.start(*scene.session, scene.anchor->windowHandle());
    // Same session, so the first run has to give way. Its ending must not clear the wait that now
    // belongs to the second, nor take the second's callback.
    auto second = scene.start(*scene.session, scene.anchor->windowHandle());

    EXPECT_EQ(await(std::move(first)).kind, Kind::cancelled);
    // The second sign-in still waits.
    EXPECT_TRUE(scene.wait.isWaiting());
    EXPECT_TRUE(scene.router.deliver(callback));
    EXPECT_EQ(await(std::move(second)).kind, Kind::callback);
}

} // namespace

namespace {

// The browser opens the callback with a new process, which hands it to the running one: an
// address too long for the hand-off, or one that does not read, ends the wait with a reason
// rather than leaving the sign-in waiting for ever.
TEST_F(BrowserWebAuthSessionTest, ACallbackThatCannotBeHandedOverEndsTheSignInWithAReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A name inside the temporary folder keeps the test apart from an instance that is really
    // running.
    const QString name = dir.filePath(QStringLiteral("instance"));
    SingleInstance running(name, scene.router);
    ASSERT_TRUE(running.listen());
    const struct {
        const char* name;
        QString argument;
        QString reason;
    } cases[] = {
        {"40 KB", QStringLiteral("quenlark://auth/callback?state=s&code=") + QString(40 * 1024, QLatin1Char('a')),
            QStringLiteral("The sign-in service sent back an address that is too long.")},
        {"bad percent-encoding", QStringLiteral("quenlark://auth/callback?state=s&code=%ZZ"),
            QStringLiteral("The sign-in service sent back an address that could not be read.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = scene.start(*scene.session, scene.anchor->windowHandle());
        // The second instance gets a router of its own, so the waiting session can learn of the
        // address only through the hand-off.
        CallbackRouter handOffRouter(QStringLiteral("quenlark"));
        SingleInstance browserStarted(name, handOffRouter);
        // Succeeds although the address is unusable: the running instance has been reached, and
        // the problem is reported there as the outcome of the sign-in.
        ASSERT_TRUE(browserStarted.handOff({QStringLiteral("quenlark"), c.argument}));
        const WebAuthSession::Outcome outcome = await(std::move(task));
        EXPECT_EQ(outcome.kind, Kind::failed);
        EXPECT_EQ(outcome.errorDescription, c.reason);
        // The next case starts on the same session and needs the wait to be free again.
        EXPECT_FALSE(scene.wait.isWaiting());
    }
}

} // namespace
