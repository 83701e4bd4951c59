#include "Platform/WebModule.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {
WebModule* providedWebModule = nullptr;
}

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
    if (!providedWebModule) {
        // Only the file beside the executable, by its full path: never one that a library
        // search path or the working folder would offer.
        QLibrary library(QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(QUENLARK_WEB_MODULE));
        // Every name the module needs from the program is bound now: one missing fails here.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load())
            qFatal("The web module could not be loaded: %s", qPrintable(library.errorString()));
        if (!providedWebModule)
            qFatal("The web module %s did not start", qPrintable(library.fileName()));
    }
    return *providedWebModule;
}
