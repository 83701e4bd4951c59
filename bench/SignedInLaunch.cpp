/*
 * Points the process-wide settings, secret store and browser session at local substitutes,
 * completes a sign-in, and only then launches the delegate and runs the event loop.
 */
#include "SignedInLaunch.h"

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

int runSignedIn(int argc, char** argv, FirstPaintReport::Then then, const std::function<void(AppDelegate&)>& launched)
{
    QuenlarkApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <address of the local service>\n", argv[0]);
        return 2;
    }
    const QUrl service(QString::fromLocal8Bit(argv[1]));
    AppConfig::setAPIBaseURL(service);
    AppConfig::setIssuerURL(service);
    // Shared by address below, so it must outlive its users; declared before the delegate, it is
    // destroyed after it.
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
    FirstPaintReport report(then);
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    // The default argument is an empty function, and calling that would throw
    // std::bad_function_call.
    if (launched)
        launched(delegate);
    return QApplication::exec();
}
