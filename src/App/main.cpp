#include "Platform/BundleInfo.h"
#include "Platform/CallbackRouter.h"
#include "Platform/SingleInstance.h"
#include "Platform/Widgets/BrowserWebAuthSession.h"
#include "Support/AppConfig.h"
#include "UI/MainWindow/MainWindowController.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quenlark"));
    QApplication::setOrganizationName(QStringLiteral("Quenlark"));
    QApplication::setApplicationVersion(BundleInfo::main().version());
    QApplication::setDesktopFileName(BundleInfo::main().bundleIdentifier().value_or(QStringLiteral("quenlark")));

    // The browser opens the sign-in callback with a new process; a running one takes it over.
    CallbackRouter callbacks(AppConfig::callbackScheme());
    SingleInstance instance(
        SingleInstance::serverName(BundleInfo::main().bundleIdentifier().value_or(QStringLiteral("quenlark"))), callbacks);
    if (instance.handOff(QApplication::arguments()))
        return 0;
    instance.listen();
    WebAuthSession::setFactory([&callbacks] { return std::make_unique<BrowserWebAuthSession>(callbacks); });

    MainWindowController window;
    window.show();
    window.start();
    return QApplication::exec();
}
