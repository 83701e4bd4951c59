/*
 * Shows a player's markup in a web view with a profile of its own. The constructor settles the
 * page's rules and then loads the shell, whose colour scheme is set again after each load and
 * palette change. Ending a player means discard(), which replaces the shell with a blank page.
 */
#include "UI/Reader/Web/ReaderMediaView.h"

#include "Platform/BundleInfo.h"
#include "Support/DynamicColor.h"
#include "UI/Reader/ReaderPlayerMarkup.h"
#include "UI/Reader/Web/ReaderMediaPage.h"

#include <QDesktopServices>
#include <QEvent>
#include <QVBoxLayout>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

ReaderMediaView::ReaderMediaView(const QString& html, const QString& label, std::function<void(const QUrl&)> openURL,
    QWidget* parent)
    : ReaderMediaPlayer(parent)
    , m_view(new QWebEngineView(this))
    // Off the record: no cookies or storage outlive the view or reach another one.
    , m_profile(new QWebEngineProfile(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    // Set before the page is made, because the page takes the function over and drops links when
    // it is empty.
    if (!openURL)
        openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    auto* page = new ReaderMediaPage(m_profile, std::move(openURL), this);
    page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page->setBackgroundColor(Qt::transparent);
    // The engine waits for an answer to each request, and without accept() the player would not go
    // full screen.
    connect(page, &QWebEnginePage::fullScreenRequested, this, [](QWebEngineFullScreenRequest request) { request.accept(); });
    m_view->setPage(page);
    setAccessibleName(label);
    // The shell's origin is the application's own host. Its scheme follows the player's media:
    // a secure shell would turn http media into https requests that an http-only host never
    // answers, and block http frames outright.
    const QString host = BundleInfo::main().bundleIdentifier().value_or(QStringLiteral("app.quenlark.linux"));
    const QLatin1String scheme(ReaderPlayerMarkup::fetchesOverHttp(html) ? "http" : "https");
    // Connected before the load begins. The shell is built with the palette of this moment, so
    // setting the scheme again at the end catches a switch made while it loaded.
    connect(page, &QWebEnginePage::loadFinished, this, &ReaderMediaView::applyColorScheme);
    // With the fallback host and http media, the base address is "http" plus app.quenlark.linux.
    // The host is lowercased because host names ignore case.
    page->setHtml(ReaderPlayerMarkup::page(html, DynamicColor::isDark(palette())), QUrl(QStringLiteral("%1://%2/").arg(scheme, host.toLower())));
}

// QObject deletes children in the order they were added, which would take the profile before the
// page made after it, while the page still uses it.
ReaderMediaView::~ReaderMediaView()
{
    // The page goes before its profile.
    delete m_view->page();
}

// Reaches only the media elements in the shell's own document; those inside a player's frames are
// not found by this query.
void ReaderMediaView::pauseMedia()
{
    m_view->page()->runJavaScript(QStringLiteral("document.querySelectorAll('video,audio').forEach(function(m){m.pause()})"),
        QWebEngineScript::ApplicationWorld);
}

void ReaderMediaView::changeEvent(QEvent* event)
{
    ReaderMediaPlayer::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColorScheme();
}

// Changes the style in place rather than loading the shell again, so playback goes on.
void ReaderMediaView::applyColorScheme()
{
    m_view->page()->runJavaScript(
        QStringLiteral("document.documentElement.style.colorScheme='%1'").arg(ReaderPlayerMarkup::colorScheme(DynamicColor::isDark(palette()))),
        QWebEngineScript::ApplicationWorld);
}

// The blank page also ends players in frames, which pauseMedia() cannot reach.
// ReaderMediaPage::allows() lets it through for its "about" scheme.
void ReaderMediaView::discard()
{
    pauseMedia();
    m_view->stop();
    m_view->setUrl(QUrl(QStringLiteral("about:blank")));
}
