#pragma once

#include "Platform/WebAuthSession.h"

#include <QPointer>

class BrowserSignInWait;
class CallbackRouter;
class WebAuthCompletion;

// Sign-in in the person's own web browser: opens the page there and waits for the sign-in
// service's redirect to reach the application through the callback router. Meanwhile the wait
// is announced, so that the screen that asked can say where the sign-in goes on and let the
// person cancel it.
class BrowserWebAuthSession final : public WebAuthSession {
public:
    // Opens an address in the browser; false when none could be started.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // `router` and `wait` must outlive the session. Without an opener the desktop's browser is used.
    explicit BrowserWebAuthSession(CallbackRouter& router);
    BrowserWebAuthSession(CallbackRouter& router, UrlOpener openUrl, BrowserSignInWait& wait);
    // A sign-in that still waits ends as cancelled.
    ~BrowserWebAuthSession() override;

    // A later run ends a sign-in of this session that still waits as cancelled. The anchor
    // window going away cancels the sign-in too.
    QCoro::Task<Outcome> run(QUrl url, QString callbackScheme, bool prefersEphemeralSession,
        QWindow* anchor) override;

private:
    void cancelWaiting();

    CallbackRouter& m_router;
    UrlOpener m_openUrl;
    BrowserSignInWait& m_wait;
    QPointer<WebAuthCompletion> m_completion;
};
