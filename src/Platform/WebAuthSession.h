#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWindow;

// A browser-based sign-in: opens a page and waits until the sign-in service redirects to the
// application's callback scheme. The application opens the user's browser and receives the
// callback as the scheme's handler; tests script the browser step.
class WebAuthSession {
public:
    struct Outcome {
        enum class Kind {
            callback,       // `url` holds the callback address
            cancelled,      // the person cancelled the sign-in
            failed,         // `errorDescription` says why
            closed,         // ended with neither an address nor an error
            refusedToStart, // the browser could not be opened
        };
        Kind kind = Kind::closed;
        QUrl url;
        QString errorDescription;
    };

    virtual ~WebAuthSession() = default;

    // Runs the sign-in at `url`, attached to `anchor` (may be null) and completes exactly once.
    // An ephemeral session shares no cookies with the person's browser where the browser allows.
    virtual QCoro::Task<Outcome> run(QUrl url, QString callbackScheme, bool prefersEphemeralSession,
        QWindow* anchor) = 0;

    using Factory = std::function<std::unique_ptr<WebAuthSession>()>;
    // The application installs the browser session; tests install a scripted one.
    static void setFactory(Factory factory);
    static std::unique_ptr<WebAuthSession> make();
};
