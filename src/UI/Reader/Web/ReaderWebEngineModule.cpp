/*
 * Provides the Qt WebEngine versions of the reader's web widgets and script page behind the
 * abstract module. A static initializer registers the single module object, so callers need only
 * the base class to create them.
 */
#include "UI/Reader/Web/ReaderWebEngineModule.h"

#include "Reader/Web/WebReaderScriptPage.h"
#include "UI/Reader/Web/ReaderMediaView.h"
#include "UI/Reader/Web/ReaderWebEngineView.h"
#include "UI/Reader/Web/ReaderWebPage.h"

namespace {
// Defined before the flag below, since statics in one source are initialized in order and the
// module must exist when it is provided.
ReaderWebEngineModule webEngineModule;
[[maybe_unused]] const bool webEngineModuleProvided = (WebModule::provide(webEngineModule), true);
} // namespace

ReaderScriptPage* ReaderWebEngineModule::createReaderScriptPage(QObject* parent)
{
    return new WebReaderScriptPage(parent);
}

ReaderWebView* ReaderWebEngineModule::createWebView(QWidget* parent)
{
    return new ReaderWebEngineView(parent);
}

ReaderMediaPlayer* ReaderWebEngineModule::createMediaPlayer(const QString& html, const QString& label,
    std::function<void(const QUrl&)> openURL, QWidget* parent)
{
    return new ReaderMediaView(html, label, std::move(openURL), parent);
}

void ReaderWebEngineModule::forgetPageData()
{
    ReaderWebPage::forgetBrowsing();
}
