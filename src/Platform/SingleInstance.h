#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class CallbackRouter;
class QLocalServer;
class QLocalSocket;

// Keeps one running instance per user. The browser starts the application with the sign-in
// callback address as its argument; when an instance already runs, the new process passes the
// address to it over a local socket that only this user can reach, and exits. Started with no
// address (from the launcher, a second time), it asks the running instance to show its window.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Instances meet at `serverName` (a local socket name or path); addresses handed over by
    // later instances go to `router`, which must outlive this object.
    SingleInstance(QString serverName, CallbackRouter& router, QObject* parent = nullptr);

    // The per-user meeting point of the application `applicationId`.
    static QString serverName(const QString& applicationId);

    // The token the launcher gave this process to bring a window to the front with (Wayland's
    // activation token, or the X11 startup id); empty when it gave none. Read before the
    // application object exists: the platform plugin takes the startup id for itself.
    static QString launchToken();

    // When an instance already listens, sends it the callback addresses among `arguments` (the
    // process's arguments, the program first), or, when there are none, asks it to show its
    // window with `activationToken`; returns true: this process should then exit.
    bool handOff(const QStringList& arguments, const QString& activationToken = {});

    // Receives the addresses later instances hand over. False when the socket cannot be made;
    // the application then runs without receiving callbacks from other processes.
    bool listen();

Q_SIGNALS:
    // A later instance was started without a callback address: the person wants the window.
    void showRequested(const QString& activationToken);

private:
    void acceptConnections();
    void drop(QLocalSocket* socket);
    void route(const QByteArray& message);

    QString m_serverName;
    CallbackRouter& m_router;
    QLocalServer* m_server;
};
