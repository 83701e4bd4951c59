// The application as the memory benchmark measures it: signed in to the local service at the
// address given, as its demo user, then launched as the application launches and left to run.
// The browser of the sign-in is the tests' scripted one, as no person is there to press its
// button, and the session lives in memory, as no Secret Service runs on the benchmark machine.
// Usage: bench_app_idle <address of the local service>

#include "FirstPaintReport.h"

#include "App/AppDelegate.h"
#include "App/QuenlarkApplication.h"
#include "Auth/AuthStore.h"
#include "Platform/InMemorySecretStore.h"
#include "Support/AppConfig.h"
#include "Support/Keychain.h"

#include "support/Await.h"
#include "support/ScriptedWebAuthSession.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QuenlarkApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: bench_app_idle <address of the local service>\n", stderr);
        return 2;
    }
    const QUrl service(QString::fromLocal8Bit(argv[1]));
    AppConfig::setAPIBaseURL(service);
    AppConfig::setIssuerURL(service);
    InMemorySecretStore secrets;
    SecretStore::setShared(&secrets);
    WebAuthSession::setFactory(ScriptedWebAuthSession::factory({}));
    try {
        testing_support::await(AuthStore::shared().signIn(nullptr, false));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the sign-in failed: %s\n", error.what());
        return 1;
    }

    app.readFontsAhead();
    FirstPaintReport report(FirstPaintReport::Then::stay);
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
