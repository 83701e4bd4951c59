#include "App/AppDelegate.h"
#include "App/QuenlarkApplication.h"
#include "Platform/CallbackRouter.h"
#include "Platform/SingleInstance.h"
#include "Platform/Widgets/BrowserWebAuthSession.h"
#include "Support/AppConfig.h"

int main(int argc, char** argv)
{
    QuenlarkApplication app(argc, argv);

    // The browser opens the sign-in callback with a new process; a running one takes it over.
    CallbackRouter callbacks(AppConfig::callbackScheme());
    SingleInstance instance(SingleInstance::serverName(QuenlarkApplication::bundleIdentifier()), callbacks);
    if (instance.handOff(QApplication::arguments()))
        return 0;
    instance.listen();
    app.readFontsAhead();
    WebAuthSession::setFactory([&callbacks] { return std::make_unique<BrowserWebAuthSession>(callbacks); });

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
