#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

class AuthStore;

// Holds every quit of the application (the Quit command, the last window closed, the end of the
// desktop session) until the keyring has taken the last sign-in or sign-out, for at most
// `bound`: otherwise a sign-out followed at once by Quit could leave the session stored for the
// next launch. The windows close at once; the main event loop goes on until the keyring has
// answered, so nothing waits in a loop of its own.
class QuitCoordinator : public QObject {
    Q_OBJECT
public:
    // Watches the application's quit requests from now on, until destroyed.
    QuitCoordinator(AuthStore& store, std::chrono::milliseconds bound, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void quitNow();

    QPointer<AuthStore> m_store;
    QTimer m_bound;
    // A quit is held for the keyring.
    bool m_holding = false;
    // The keyring took longer than the bound: quits go through from now on.
    bool m_boundPassed = false;
};
