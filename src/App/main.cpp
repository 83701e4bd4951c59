#include "App/AppDelegate.h"
#include "App/QuenlarkApplication.h"
#include "Platform/CallbackRouter.h"
#include "Platform/SingleInstance.h"
#include "Platform/WebEngineSandbox.h"
#include "Platform/Widgets/BrowserWebAuthSession.h"
#include "Support/AppConfig.h"

#include <QMessageBox>
#include <cstdio>

int main(int argc, char** argv)
{
    const QString launchToken = SingleInstance::launchToken();
    QuenlarkApplication app(argc, argv);

    // The browser opens the sign-in callback with a new process; a running one takes it over.
    // Started again from the launcher, the process brings the running one's window forward.
    CallbackRouter callbacks(AppConfig::callbackScheme());
    SingleInstance instance(SingleInstance::serverName(QuenlarkApplication::bundleIdentifier()), callbacks);
    if (instance.handOff(QApplication::arguments(), launchToken))
        return 0;
    // As root with the sandbox on, the web engine would end the process soon after the window
    // appears, without a word.
    if (const auto refusal = WebEngineSandbox::refusal()) {
        std::fprintf(stderr, "%s\n", qPrintable(*refusal));
        QMessageBox::critical(nullptr, QStringLiteral("Quenlark"), *refusal);
        return 1;
    }
    instance.listen();
    app.readFontsAhead();
    WebAuthSession::setFactory([&callbacks] { return std::make_unique<BrowserWebAuthSession>(callbacks); });

    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::showRequested, &delegate, &AppDelegate::showMainWindow);
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
