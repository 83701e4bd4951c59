// A program linked as the application is, for the web module's tests: reports whether the web
// engine was loaded at its start, then loads the module as the application does on first use
// (from beside this program) and waits for the reader script's page to load its document.
// Prints "at start: none|engine", then "loaded" once the page is up.

#include "App/QuenlarkApplication.h"
#include "Platform/WebModule.h"
#include "Reader/ReaderScriptPage.h"
#include "UI/Reader/ReaderWebModule.h"
#include "UI/Reader/ReaderWebView.h"

#include <cstdio>
#include <cstring>
#include <link.h>
#include <memory>

namespace {
bool engineLoaded()
{
    return dl_iterate_phdr([](dl_phdr_info* info, size_t, void*) {
        return std::strstr(info->dlpi_name, "libQt6WebEngineCore") ? 1 : 0;
    }, nullptr) != 0;
}
} // namespace

int main(int argc, char** argv)
{
    QuenlarkApplication app(argc, argv);
    std::printf("at start: %s\n", engineLoaded() ? "engine" : "none");
    std::fflush(stdout);
    // Both halves of the module: the page without widgets and the live page's view.
    std::unique_ptr<ReaderScriptPage> page(WebModule::shared().createReaderScriptPage(nullptr));
    delete ReaderWebModule::shared().createWebView(nullptr);
    QObject::connect(page.get(), &ReaderScriptPage::documentLoaded, &app, [] {
        std::puts("loaded");
        QApplication::quit();
    });
    QObject::connect(page.get(), &ReaderScriptPage::loadFailed, &app, [](const QString& description) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(description));
        QApplication::exit(1);
    });
    page->loadEmptyDocument();
    return QApplication::exec();
}
