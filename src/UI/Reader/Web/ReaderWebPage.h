#pragma once

#include <QWebEnginePage>

class QWebEngineProfile;

// The page of Web mode. A page may show itself and run its own scripts, nothing more: a link
// the person follows leaves the page for the desktop browser (linkActivated), and the page
// opens no windows, starts no downloads, gets no permission and shows no dialogs.
class ReaderWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit ReaderWebPage(QObject* parent = nullptr);

    // The profile of every Web-mode page: cookies and storage kept like a browser's, and
    // every download refused.
    static QWebEngineProfile* profile();
    // Forgets the cookies, cached pages and visited links of the profile, so that the next
    // account does not browse as the last one.
    static void forgetBrowsing();

Q_SIGNALS:
    // A link the person activated, in any frame or aimed at a new window.
    void linkActivated(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue, QString* result) override;
    // Dropped: a page's lines would otherwise land in the application's log as its own.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
        const QString& sourceID) override;
};
