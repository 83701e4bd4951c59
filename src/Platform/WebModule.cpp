#include "Platform/WebModule.h"

#include "Support/RunInBackground.h"

#include <QCoreApplication>
#include <QLibrary>
#include <atomic>

namespace {
// Set by the module as it loads, on whichever thread loads it.
std::atomic<WebModule*> providedWebModule = nullptr;

// Loads the module in `folder`, the executable's.
void loadFrom(const QString& folder)
{
    // Only the file beside the executable, by its full path: never one that a library
    // search path or the working folder would offer.
    QLibrary library(folder + u'/' + QStringLiteral(QUENLARK_WEB_MODULE));
    // Every name the module needs from the program is bound now: one missing fails here.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        qFatal("The web module could not be loaded: %s", qPrintable(library.errorString()));
    if (!providedWebModule)
        qFatal("The web module %s did not start", qPrintable(library.fileName()));
}
} // namespace

void WebModule::provide(WebModule& module)
{
    providedWebModule = &module;
}

bool WebModule::isLoaded()
{
    return providedWebModule != nullptr;
}

WebModule& WebModule::shared()
{
    // A load running on a worker meanwhile is waited for by the system's loader.
    if (!providedWebModule)
        loadFrom(QCoreApplication::applicationDirPath());
    return *providedWebModule;
}

QCoro::Task<void> WebModule::loadInBackground()
{
    if (isLoaded())
        co_return;
    auto load = [folder = QCoreApplication::applicationDirPath()] {
        loadFrom(folder);
        return true;
    };
    // Named: the compiler destroys a temporary inside a wait twice.
    QFuture<bool> loading = runInBackground(*QThreadPool::globalInstance(), std::move(load));
    co_await loading;
}
