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
    // Told why an address meant for the waiting sign-in could not be handed over.
    using Refusal = std::function<void(const QString& reason)>;

    explicit CallbackRouter(QString scheme);

    // Whether `url` is a valid address of the application's callback scheme.
    bool accepts(const QUrl& url) const;
    // Whether `text` is written as an address of the callback scheme, readable or not.
    bool claims(QStringView text) const;

    // Hands the next accepted address of `scheme` to `handler`, once, while `receiver` lives.
    // Replaces an earlier registration of the same receiver. `refused`, when given, hears of an
    // address of the scheme that came but could not be read, and ends the wait.
    void wait(QObject* receiver, const QString& scheme, Handler handler, Refusal refused = {});
    void stopWaiting(const QObject* receiver);

    // Gives `url` to the latest waiting sign-in of its scheme; false when it was dropped.
    bool deliver(const QUrl& url);
    // Tells the latest waiting sign-in of the callback scheme, if it listens for refusals, that
    // its address came but could not be read; false when nobody was told.
    bool refuse(const QString& reason);

private:
    struct Waiter {
        QPointer<QObject> receiver;
        QString scheme;
        Handler handler;
        Refusal refused;
    };

    QString m_scheme;
    std::vector<Waiter> m_waiters;
};
