#pragma once

#include "Platform/WebAuthSession.h"

#include <QPointer>

class CallbackRouter;
class QDialog;
class QWidget;
class WebAuthCompletion;

// Sign-in in the person's own web browser: opens the page there and waits for the sign-in
// service's redirect to reach the application through the callback router. Meanwhile a panel
// on the anchor window says where the sign-in goes on and lets the person cancel it.
class BrowserWebAuthSession final : public WebAuthSession {
public:
    // Opens an address in the browser; false when none could be started.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // `router` must outlive the session. Without an opener the desktop's browser is used.
    explicit BrowserWebAuthSession(CallbackRouter& router);
    BrowserWebAuthSession(CallbackRouter& router, UrlOpener openUrl);
    // A sign-in that still waits ends as cancelled.
    ~BrowserWebAuthSession() override;

    // A later run ends a sign-in of this session that still waits as cancelled.
    QCoro::Task<Outcome> run(QUrl url, QString callbackScheme, bool prefersEphemeralSession,
        QWindow* anchor) override;

    // The panel of the waiting sign-in; null when none waits.
    QDialog* panel() const;

private:
    void cancelWaiting();

    CallbackRouter& m_router;
    UrlOpener m_openUrl;
    QPointer<WebAuthCompletion> m_completion;
    QPointer<QDialog> m_panel;
};
