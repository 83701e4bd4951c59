#include "Platform/Widgets/BrowserWebAuthSession.h"

#include "Platform/BrowserSignInWait.h"
#include "Platform/CallbackRouter.h"
#include "Platform/WebAuthCompletion.h"

#include <QCoro/QCoroSignal>
#include <QDesktopServices>
#include <QWindow>

namespace {
using Kind = WebAuthSession::Outcome::Kind;
} // namespace

BrowserWebAuthSession::BrowserWebAuthSession(CallbackRouter& router)
    : BrowserWebAuthSession(router, &QDesktopServices::openUrl, BrowserSignInWait::shared())
{
}

BrowserWebAuthSession::BrowserWebAuthSession(CallbackRouter& router, UrlOpener openUrl, BrowserSignInWait& wait)
    : m_router(router)
    , m_openUrl(std::move(openUrl))
    , m_wait(wait)
{
}

BrowserWebAuthSession::~BrowserWebAuthSession()
{
    cancelWaiting();
}

void BrowserWebAuthSession::cancelWaiting()
{
    if (m_completion)
        m_completion->complete({Kind::cancelled, {}, {}});
}

QCoro::Task<WebAuthSession::Outcome> BrowserWebAuthSession::run(QUrl url, QString callbackScheme,
    bool prefersEphemeralSession, QWindow* anchor)
{
    // The person's browser keeps its own cookies and site data, and an application cannot ask
    // it for a private session: the preference for an ephemeral one has no effect here.
    Q_UNUSED(prefersEphemeralSession);
    cancelWaiting();

    // The coroutine owns everything it touches after it resumes: the session may be gone by then.
    const auto completion = std::make_unique<WebAuthCompletion>();
    WebAuthCompletion* const done = completion.get();
    CallbackRouter& router = m_router;
    router.wait(done, callbackScheme,
        [done](const QUrl& callback) { done->complete({Kind::callback, callback, {}}); },
        [done](const QString& reason) { done->complete({Kind::failed, {}, reason}); });
    if (!m_openUrl(url)) {
        router.stopWaiting(done);
        co_return Outcome{Kind::refusedToStart, {}, {}};
    }

    const QPointer<QWindow> window = anchor;
    // Nobody is left to finish or cancel a sign-in whose window closed for good.
    if (window)
        QObject::connect(window, &QObject::destroyed, done, [done] { done->complete({Kind::cancelled, {}, {}}); });
    m_completion = done;
    m_wait.begin(done);

    if (!done->isCompleted())
        co_await qCoro(done, &WebAuthCompletion::completed);

    router.stopWaiting(done);
    const Outcome outcome = done->outcome();
    // The person is in the browser: bring back the window the sign-in belongs to.
    if (outcome.kind == Kind::callback && window) {
        window->raise();
        window->requestActivate();
    }
    co_return outcome;
}
