#pragma once

#include <QObject>
#include <QPointer>

class WebAuthCompletion;

// A sign-in that goes on in the person's own browser, seen from the application: the session
// that opened the browser says it waits here, and the screen that started the sign-in shows it
// and offers to cancel it. One wait at a time.
class BrowserSignInWait : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static BrowserSignInWait& shared();

    bool isWaiting() const { return m_current != nullptr; }
    // Ends the waiting sign-in as cancelled; nothing when none waits.
    void cancel();
    // The session's side: the wait lasts until `completion` completes or goes away.
    void begin(WebAuthCompletion* completion);

Q_SIGNALS:
    void waitingChanged(bool waiting);

private:
    void end(const WebAuthCompletion* completion);

    // Compared only: the completion may already be on its way out when it ends the wait.
    const WebAuthCompletion* m_current = nullptr;
    QPointer<WebAuthCompletion> m_completion;
};
