/*
 * Tracks the newest browser sign-in and reports when waiting starts and stops. Completion and
 * destruction both lead to end, which may therefore run twice for one wait.
 */
#include "Platform/BrowserSignInWait.h"

#include "Platform/WebAuthCompletion.h"

BrowserSignInWait& BrowserSignInWait::shared()
{
    static BrowserSignInWait* wait = new BrowserSignInWait;
    return *wait;
}

void BrowserSignInWait::cancel()
{
    // The waiting state is not cleared here; that is left to end.
    if (m_completion)
        m_completion->complete({WebAuthSession::Outcome::Kind::cancelled, {}, {}});
}

void BrowserSignInWait::begin(WebAuthCompletion* completion)
{
    if (completion->isCompleted())
        return;
    // Replacing a running wait keeps the state waiting, so no second waitingChanged(true) is sent.
    const bool wasWaiting = isWaiting();
    m_current = completion;
    m_completion = completion;
    connect(completion, &WebAuthCompletion::completed, this, [this, completion] { end(completion); });
    connect(completion, &QObject::destroyed, this, [this, completion] { end(completion); });
    if (!wasWaiting)
        Q_EMIT waitingChanged(true);
}

void BrowserSignInWait::end(const WebAuthCompletion* completion)
{
    // An earlier wait that a newer one replaced ends silently.
    if (completion != m_current)
        return;
    m_current = nullptr;
    m_completion.clear();
    Q_EMIT waitingChanged(false);
}
