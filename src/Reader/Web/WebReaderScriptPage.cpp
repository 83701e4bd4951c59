#include "Reader/Web/WebReaderScriptPage.h"

#include "Reader/ReaderScript.h"
#include "Reader/Web/PageScriptCall.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace {
const QString emptyDocument = QStringLiteral("<!doctype html><html><head></head><body></body></html>");

// The page never needs the network: everything it would fetch is refused. Only its own empty
// document passes, which comes as a data: address and so carries its content inline.
class RefuseEveryRequest final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const bool ownDocument = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
            && info.requestUrl().scheme() == QLatin1String("data");
        info.block(!ownDocument);
    }
};

void restrict(QWebEngineSettings* settings)
{
    // Scripts of the page's own world; the reader script runs in the application's world.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
}
} // namespace

WebReaderScriptPage::WebReaderScriptPage(QObject* parent)
    : ReaderScriptPage(parent)
    // Without a storage name the profile is off the record: nothing reaches the disk.
    , m_profile(new QWebEngineProfile(this))
{
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setUrlRequestInterceptor(new RefuseEveryRequest(m_profile));
    m_page = new QWebEnginePage(m_profile, this);
    restrict(m_page->settings());

    QWebEngineScript script;
    script.setName(QStringLiteral("quenlarkReader"));
    script.setSourceCode(ReaderScript::source());
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    m_page->scripts().insert(script);

    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebReaderScriptPage::loadingChanged);
}

WebReaderScriptPage::~WebReaderScriptPage()
{
    // The page must go before its profile.
    delete m_page;
}

void WebReaderScriptPage::loadEmptyDocument()
{
    m_page->setHtml(emptyDocument, QUrl());
}

void WebReaderScriptPage::stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

void WebReaderScriptPage::loadingChanged(const QWebEngineLoadingInfo& info)
{
    // A load stopped by a newer one is not a failure of the newer one.
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        Q_EMIT documentLoaded();
    else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
        Q_EMIT loadFailed(info.errorString());
}

QCoro::Task<QVariant> WebReaderScriptPage::evaluate(QString code)
{
    return PageScriptCall::evaluate(*m_page, std::move(code));
}
