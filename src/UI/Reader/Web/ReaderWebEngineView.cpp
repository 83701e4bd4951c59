/*
 * Shows one web page at a time in a QWebEngineView and gives each load a page object of its own.
 * Both load() and replacePage() go through showNewPage(), which builds the page, ties its messages
 * and load results to this view's signals and retires the page before it. A number that grows with
 * each new page travels with loadFinished, so a listener can tell which page a result belongs to.
 * stop() and run() act on the current page; while there is none, stop() does nothing and run()
 * answers an invalid QVariant.
 */
#include "UI/Reader/Web/ReaderWebEngineView.h"

#include "Reader/Web/PageScriptCall.h"
#include "UI/Reader/Web/HighlightScript.h"
#include "UI/Reader/Web/HighlightScriptMessages.h"
#include "UI/Reader/Web/ReaderWebPage.h"

#include <QPalette>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

ReaderWebEngineView::ReaderWebEngineView(QWidget* parent)
    : ReaderWebView(parent)
    , m_view(new QWebEngineView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Focus given to this view goes on to the engine's view, which is the one that takes the keys.
    setFocusProxy(m_view);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
}

quint64 ReaderWebEngineView::load(const QUrl& url, const QColor& background)
{
    // The page has to come first: this sets m_page and raises the number, which is also the one
    // loadFinished will carry for this load.
    showNewPage(background);
    m_page->load(url);
    return m_pageNumber;
}

void ReaderWebEngineView::replacePage(const QColor& background)
{
    // Until a page is first needed there is none to replace: the web engine starts with it.
    if (m_page)
        showNewPage(background);
}

void ReaderWebEngineView::showNewPage(const QColor& background)
{
    auto* page = new ReaderWebPage(m_view);
    // A failed load keeps what it rendered instead of an error page of the engine's.
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // The page's own canvas is white, as in a browser: a page that sets no colours writes dark
    // text for it, whatever the application's appearance. The application's colour stays
    // under the page, where no page is drawn.
    page->setBackgroundColor(Qt::white);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, background);
    setPalette(colors);
    // Without this the Window colour set above would not be painted behind the page.
    setAutoFillBackground(true);
    auto* messages = new HighlightScriptMessages(page);
    HighlightScript::install(*page, *messages);
    connect(messages, &HighlightScriptMessages::selectionFinishedPosted, this, &ReaderWebView::selectionFinishedPosted);
    connect(messages, &HighlightScriptMessages::annotationLayoutPosted, this, &ReaderWebView::annotationLayoutPosted);
    connect(messages, &HighlightScriptMessages::highlightInteractionPosted, this, &ReaderWebView::highlightInteractionPosted);
    connect(page, &ReaderWebPage::linkActivated, this, &ReaderWebView::linkActivated);
    // Captured by value below, so a page's late result still carries its own number after
    // m_pageNumber has moved on. The first page gets 1.
    const quint64 number = ++m_pageNumber;
    connect(page, &QWebEnginePage::loadingChanged, this, [this, number](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            Q_EMIT loadFinished(number, true, QString());
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            Q_EMIT loadFinished(number, false, failureText(info.errorDomain(), info.errorCode()));
    });

    // deleteLater() leaves the old page alive until the event loop runs, so its signals are cut
    // first; otherwise a late result or script message would still be passed on. The message
    // objects are senders of their own and need their own disconnect.
    if (QPointer<ReaderWebPage> old = m_page) {
        old->disconnect(this);
        for (HighlightScriptMessages* oldMessages : old->findChildren<HighlightScriptMessages*>())
            oldMessages->disconnect(this);
        old->deleteLater();
    }
    m_page = page;
    m_view->setPage(page);
}

QString ReaderWebEngineView::failureText(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    // The engine's codes are the network library's: negative numbers, by kind of failure.
    switch (domain) {
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return tr("The site's address could not be found.");
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return tr("The site's security certificate is not valid.");
    // Here the code is the HTTP status itself and goes into the text: 404 gives "The site answered
    // with error 404."
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return tr("The site answered with error %1.").arg(code);
    case QWebEngineLoadingInfo::HttpErrorDomain:
        if (code == -310)
            return tr("The page redirects too many times.");
        if (code == -324)
            return tr("The site closed the connection before the page arrived.");
        return tr("The site's answer could not be read.");
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        switch (code) {
        case -105:
            return tr("The site's address could not be found.");
        case -102:
            return tr("The site refused the connection.");
        case -106:
            return tr("The computer is not connected to the internet.");
        case -118:
            return tr("The site took too long to answer.");
        case -100:
        case -101:
            return tr("The site closed the connection before the page arrived.");
        default:
            return tr("The site could not be reached.");
        }
    // Domains not named above end here, where the code alone picks the sentence and an unlisted
    // one gets the general wording.
    default:
        if (code == -7)
            return tr("The site took too long to answer.");
        if (code == -3)
            return tr("Loading the page was stopped.");
        return tr("The page could not be loaded.");
    }
}

void ReaderWebEngineView::stop()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Stop);
}

// The arguments are taken by value because the coroutine may still run after the caller's own have
// gone.
QCoro::Task<QVariant> ReaderWebEngineView::run(QString body, QStringList parameters, QJsonArray arguments)
{
    if (!m_page)
        co_return QVariant();
    co_return co_await PageScriptCall::run(*m_page, std::move(body), std::move(parameters), std::move(arguments));
}
