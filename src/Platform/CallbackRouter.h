#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

// The one receiver of the sign-in callback addresses the application is opened with. A sign-in
// that waits for its callback registers here. An address of another scheme than the
// application's callback scheme, or one that arrives while no sign-in waits, is dropped.
// Lives on the GUI thread.
class CallbackRouter {
public:
    using Handler = std::function<void(const QUrl&)>;

    explicit CallbackRouter(QString scheme);

    // Whether `url` is a valid address of the application's callback scheme.
    bool accepts(const QUrl& url) const;

    // Hands the next accepted address of `scheme` to `handler`, once, while `receiver` lives.
    // Replaces an earlier registration of the same receiver.
    void wait(QObject* receiver, const QString& scheme, Handler handler);
    void stopWaiting(const QObject* receiver);

    // Gives `url` to the latest waiting sign-in of its scheme; false when it was dropped.
    bool deliver(const QUrl& url);

private:
    struct Waiter {
        QPointer<QObject> receiver;
        QString scheme;
        Handler handler;
    };

    QString m_scheme;
    std::vector<Waiter> m_waiters;
};
