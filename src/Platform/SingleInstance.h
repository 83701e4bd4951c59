#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class CallbackRouter;
class QLocalServer;
class QLocalSocket;

// Keeps one running instance per user. The browser starts the application with the sign-in
// callback address as its argument; when an instance already runs, the new process passes the
// address to it over a local socket that only this user can reach, and exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Instances meet at `serverName` (a local socket name or path); addresses handed over by
    // later instances go to `router`, which must outlive this object.
    SingleInstance(QString serverName, CallbackRouter& router, QObject* parent = nullptr);

    // The per-user meeting point of the application `applicationId`.
    static QString serverName(const QString& applicationId);

    // When an instance already listens, sends it the callback addresses among `arguments` (the
    // process's arguments, the program first) and returns true: this process should then exit.
    bool handOff(const QStringList& arguments);

    // Receives the addresses later instances hand over. False when the socket cannot be made;
    // the application then runs without receiving callbacks from other processes.
    bool listen();

private:
    void acceptConnections();
    void drop(QLocalSocket* socket);
    void route(const QByteArray& message);

    QString m_serverName;
    CallbackRouter& m_router;
    QLocalServer* m_server;
};
