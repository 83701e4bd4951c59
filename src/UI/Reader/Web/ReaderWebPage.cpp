/*
 * Holds web pages to showing themselves. The pages share one profile, made on first use and kept
 * for the run. A clicked link becomes linkActivated, either straight from
 * acceptNavigationRequest() or, when it is aimed at a new window, through the NewWindowLink that
 * createWindow() returns. Requests for permissions, full screen, protocol handlers and file access
 * are turned down as they arrive, and script dialogs are answered without being shown.
 */
#include "UI/Reader/Web/ReaderWebPage.h"

#include "UI/Reader/ReaderWebModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

namespace {
// Stands in for the window a link aimed at a new one: its first navigation is the link, which
// goes to the pane's page as an activated link; the stand-in never loads anything.
class NewWindowLink final : public QWebEnginePage {
public:
    explicit NewWindowLink(ReaderWebPage* opener)
        : QWebEnginePage(ReaderWebPage::profile(), opener)
        , m_opener(opener)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override
    {
        // Any other kind of navigation is refused without a signal.
        if (type == NavigationTypeLinkClicked && m_opener)
            Q_EMIT m_opener->linkActivated(url);
        // Deleted later and not at once, because the engine is still inside a call on this object.
        deleteLater();
        return false;
    }

private:
    ReaderWebPage* m_opener;
};
} // namespace

namespace {
QWebEngineProfile* sharedProfile = nullptr;
} // namespace

QWebEngineProfile* ReaderWebPage::profile()
{
    if (!sharedProfile) {
        // The application object owns the profile. Pages have to be gone before their profile is
        // deleted.
        sharedProfile = new QWebEngineProfile(ReaderWebModule::webProfileName(), QCoreApplication::instance());
        QObject::connect(sharedProfile, &QWebEngineProfile::downloadRequested, sharedProfile,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
    }
    return sharedProfile;
}

void ReaderWebPage::forgetBrowsing()
{
    // The engine starts only when there is something to forget: a profile used in this run, or
    // one a run before left on disk.
    if (!sharedProfile && !QFileInfo::exists(ReaderWebModule::webProfileFolder()))
        return;
    // Makes the profile when there is only a folder from an earlier run, since the data is cleared
    // through a live profile.
    QWebEngineProfile* shared = profile();
    shared->cookieStore()->deleteAllCookies();
    shared->clearHttpCache();
    shared->clearAllVisitedLinks();
}

ReaderWebPage::ReaderWebPage(QObject* parent)
    : QWebEnginePage(profile(), parent)
{
    QWebEngineSettings* options = settings();
    options->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    options->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    options->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    options->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    options->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    connect(this, &QWebEnginePage::fullScreenRequested, this, [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
        [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
        [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

bool ReaderWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool)
{
    // Lets through the view's own load() as well as redirects and reloads; refusing those would
    // leave the page blank.
    if (type != NavigationTypeLinkClicked)
        return true;
    Q_EMIT linkActivated(url);
    return false;
}

QWebEnginePage* ReaderWebPage::createWindow(WebWindowType)
{
    return new NewWindowLink(this);
}

void ReaderWebPage::javaScriptAlert(const QUrl&, const QString&)
{
}

bool ReaderWebPage::javaScriptConfirm(const QUrl&, const QString&)
{
    // The page's script gets the same answer as from a pressed Cancel.
    return false;
}

bool ReaderWebPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*)
{
    // Counts as cancelled too, so the result argument is left untouched.
    return false;
}

void ReaderWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&)
{
}
