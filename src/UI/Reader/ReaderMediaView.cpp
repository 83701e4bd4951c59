/*
 * Shows one piece of embedded media in a web view with its own profile and page. The constructor
 * configures the page before giving it the HTML, which ReaderPlayerMarkup filters and wraps.
 */
#include "UI/Reader/ReaderMediaView.h"

#include "Platform/BundleInfo.h"
#include "UI/Reader/ReaderMediaPage.h"
#include "UI/Reader/ReaderPlayerMarkup.h"

#include <QDesktopServices>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

ReaderMediaView::ReaderMediaView(const QString& html, const QString& label, std::function<void(const QUrl&)> openURL,
    QWidget* parent)
    : QWebEngineView(parent)
    // Off the record: no cookies or storage outlive the view or reach another one.
    , m_profile(new QWebEngineProfile(this))
{
    if (!openURL)
        openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    auto* page = new ReaderMediaPage(m_profile, std::move(openURL), this);
    page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page->setBackgroundColor(Qt::transparent);
    // Web content enters full screen only when the request is accepted.
    connect(page, &QWebEnginePage::fullScreenRequested, this, [](QWebEngineFullScreenRequest request) { request.accept(); });
    setPage(page);
    setAccessibleName(label);
    const QString host = BundleInfo::main().bundleIdentifier().value_or(QStringLiteral("app.quenlark.linux"));
    // The base URL gives the shell an https origin, with the bundle identifier in lower case as
    // host.
    page->setHtml(ReaderPlayerMarkup::page(html), QUrl(QStringLiteral("https://%1/").arg(host.toLower())));
}

// Both are children of the view, and QObject deletes children in the order they were added, so the
// profile would otherwise go first.
ReaderMediaView::~ReaderMediaView()
{
    // The page goes before its profile.
    delete page();
}

// The script runs asynchronously, in a world apart from the page's own script variables, so the
// elements may still play when this returns.
void ReaderMediaView::pauseMedia()
{
    page()->runJavaScript(QStringLiteral("document.querySelectorAll('video,audio').forEach(function(m){m.pause()})"),
        QWebEngineScript::ApplicationWorld);
}

void ReaderMediaView::discard()
{
    pauseMedia();
    stop();
    // Replacing the document removes its media elements and frames, whether or not the pause has
    // run yet.
    setUrl(QUrl(QStringLiteral("about:blank")));
}
