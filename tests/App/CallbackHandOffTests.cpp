#include "App/QuenlarkApplication.h"
#include "Platform/CallbackRouter.h"
#include "Platform/SingleInstance.h"

#include "support/Await.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// The process the browser starts with the sign-in callback, run for real beside a listening
// instance, again and again: a thread left running at its exit made it abort now and then,
// and the browser helper then signed in a second time.
TEST(CallbackHandOff, TheHandOffProcessPassesTheCallbackAndExitsCleanlyEveryTime)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QString serverName = SingleInstance::serverName(QuenlarkApplication::bundleIdentifier());
    qputenv("XDG_RUNTIME_DIR", previousRuntime);

    CallbackRouter router(QStringLiteral("quenlark"));
    SingleInstance running(serverName, router);
    ASSERT_TRUE(running.listen());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QObject receiver;
    for (int run = 0; run < 12; ++run) {
        const QUrl callback(QStringLiteral("quenlark://auth/callback?code=%1&state=s").arg(run));
        std::optional<QUrl> received;
        router.wait(&receiver, QStringLiteral("quenlark"), [&received](const QUrl& url) { received = url; });

        QProcess handOff;
        handOff.setProcessEnvironment(environment);
        handOff.start(QStringLiteral(QUENLARK_PROGRAM), {callback.toString()});
        ASSERT_TRUE(waitUntil([&handOff] { return handOff.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(handOff.exitStatus(), QProcess::NormalExit) << "run " << run << ": " << handOff.readAllStandardError().toStdString();
        EXPECT_EQ(handOff.exitCode(), 0) << "run " << run;
        ASSERT_TRUE(waitUntil([&received] { return received.has_value(); })) << "run " << run;
        EXPECT_EQ(*received, callback);
    }
}

} // namespace
