/*
 * Decides which navigations an embedded player may make. Every request of the page goes through
 * allows(), which lets the shell load once, sends clicked web links to openURL and leaves frames
 * free to move.
 */
#include "UI/Reader/Web/ReaderMediaPage.h"

#include "Support/URLPolicy.h"

ReaderMediaPage::ReaderMediaPage(QWebEngineProfile* profile, std::function<void(const QUrl&)> openURL, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_openURL(std::move(openURL))
{
}

bool ReaderMediaPage::allows(const QUrl& url, NavigationType type, bool isMainFrame, bool& initialNavigation,
    const std::function<void(const QUrl&)>& openURL)
{
    // The first main-frame request is the shell's own load and uses up the flag, which the caller
    // keeps between calls.
    if (isMainFrame && initialNavigation) {
        initialNavigation = false;
        return true;
    }
    // Tested before the frame rule, so a link clicked inside a player's frame leaves the page too.
    if (type == NavigationTypeLinkClicked) {
        if (URLPolicy::isWebAddress(url) && openURL)
            openURL(url);
        return false;
    }
    if (!isMainFrame)
        return true;
    // The shell itself is never replaced; only the blank page that ends a player may load.
    return url.isEmpty() || url.scheme().isEmpty() || url.scheme() == u"about";
}

bool ReaderMediaPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    return allows(url, type, isMainFrame, m_initialNavigation, m_openURL);
}

void ReaderMediaPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&)
{
}
