#pragma once

#include "Platform/WebAuthSession.h"
#include "support/LoopbackHttp.h"

#include <QList>
#include <functional>
#include <memory>

// The person's browser, scripted for tests against the local service: opens the sign-in URL,
// follows redirects on the service's origin, presses the one button of the page it lands on
// (sign-in or sign-up) by posting its form, and completes with the address it is sent to in
// the callback scheme. It can instead cancel, fail, refuse to start or close, and it can
// tamper with the callback address before handing it over.
class ScriptedWebAuthSession final : public WebAuthSession {
public:
    enum class Action { pressButton, cancel, fail, refuseToStart, close };

    struct Script {
        Action action = Action::pressButton;
        QString errorDescription = QStringLiteral("The browser failed.");  // for `fail`
        std::function<QUrl(const QUrl&)> tamperCallback;                   // may be empty
    };

    // What the application asked of one session, and the pages the browser showed.
    struct Run {
        QUrl url;
        QString callbackScheme;
        bool prefersEphemeralSession = false;
        QList<QUrl> pages;
    };
    using Journal = QList<Run>;

    ScriptedWebAuthSession(Script script, std::shared_ptr<Journal> journal);

    // Makes sessions that follow `script` and note their runs in `journal` (may be null).
    static Factory factory(Script script, std::shared_ptr<Journal> journal = nullptr);

    QCoro::Task<Outcome> run(QUrl url, QString callbackScheme, bool prefersEphemeralSession, QWindow* anchor) override;

private:
    QCoro::Task<Outcome> browse(QUrl url, QString callbackScheme, Run& run);

    Script m_script;
    std::shared_ptr<Journal> m_journal;
    LoopbackHttp m_http;
};
