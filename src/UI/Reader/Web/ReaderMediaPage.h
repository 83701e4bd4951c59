#pragma once

#include <QWebEnginePage>
#include <functional>

// The page of an embedded player: it loads its shell once and never navigates again. Players
// move freely inside their own frames; a link the person clicks leaves for the browser when it
// is a web address and is dropped otherwise.
class ReaderMediaPage : public QWebEnginePage {
    Q_OBJECT
public:
    ReaderMediaPage(QWebEngineProfile* profile, std::function<void(const QUrl&)> openURL, QObject* parent = nullptr);

    // The navigation rule, apart from the page so that it can be checked on its own.
    static bool allows(const QUrl& url, NavigationType type, bool isMainFrame, bool& initialNavigation,
        const std::function<void(const QUrl&)>& openURL);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // Dropped: a player's lines would otherwise land in the application's log as its own.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
        const QString& sourceID) override;

private:
    std::function<void(const QUrl&)> m_openURL;
    bool m_initialNavigation = true;
};
