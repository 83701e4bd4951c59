#include "Platform/SingleInstance.h"

#include "Platform/CallbackRouter.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

// A handed-over message is a few addresses, one per line; anything longer is not ours.
constexpr qsizetype maxMessageBytes = 32 * 1024;
// How long a new process waits for the running one, and how long a connection may stay open.
constexpr int handOffTimeoutMs = 2000;
constexpr int connectionTimeoutMs = 5000;

// The line that asks for the window, followed by the activation token when there is one. No
// address of the callback scheme reads so; an instance of an older build drops it.
const QByteArray showRequest = QByteArrayLiteral("show");

QString tooLongText()
{
    return QStringLiteral("The sign-in service sent back an address that is too long.");
}

} // namespace

SingleInstance::SingleInstance(QString serverName, CallbackRouter& router, QObject* parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
    , m_router(router)
    , m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

QString SingleInstance::serverName(const QString& applicationId)
{
    const QString name = applicationId + QLatin1Char('-') + QString::number(::getuid());
    // The runtime folder belongs to the user alone, so no one else can take the name first.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : runtime + QLatin1Char('/') + name;
}

QString SingleInstance::launchToken()
{
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return token.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : token;
}

bool SingleInstance::handOff(const QStringList& arguments, const QString& activationToken)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(handOffTimeoutMs))
        return false;
    QByteArray message;
    for (const QString& argument : arguments.mid(1)) {
        const QUrl url(argument, QUrl::StrictMode);
        if (m_router.accepts(url))
            message += url.toEncoded() + '\n';
        // An address of ours that does not read goes as it came, so the waiting sign-in hears of it.
        else if (m_router.claims(argument) && !argument.contains(QLatin1Char('\n')) && !argument.contains(QLatin1Char('\r')))
            message += argument.toUtf8() + '\n';
    }
    if (message.isEmpty()) {
        message = showRequest;
        // A token is one line of printable characters; anything else is not one.
        const QByteArray token = activationToken.toUtf8();
        const bool printable = std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
        if (!token.isEmpty() && printable)
            message += ' ' + token;
        message += '\n';
    }
    socket.write(message);
    socket.waitForBytesWritten(handOffTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(handOffTimeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    // Called once no instance answered, so a socket left at the name is from a run that crashed.
    QLocalServer::removeServer(m_serverName);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    return m_server->listen(m_serverName);
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto message = std::make_shared<QByteArray>();
        const auto read = [this, socket, message] {
            *message += socket->readAll();
            if (message->size() > maxMessageBytes) {
                drop(socket);
                m_router.refuse(tooLongText());
                return false;
            }
            return true;
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, message, read] {
            if (!read())
                return;
            socket->deleteLater();
            route(*message);
        });
        QTimer::singleShot(connectionTimeoutMs, socket, [this, socket] { drop(socket); });
    }
}

void SingleInstance::drop(QLocalSocket* socket)
{
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::route(const QByteArray& message)
{
    // Lines that are no address, or not of the callback scheme, are dropped by the router.
    for (const QByteArray& line : message.split('\n')) {
        if (line.isEmpty())
            continue;
        if (line == showRequest || line.startsWith(showRequest + ' ')) {
            Q_EMIT showRequested(QString::fromUtf8(line.mid(showRequest.size()).trimmed()));
            continue;
        }
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (m_router.accepts(url))
            m_router.deliver(url);
        else if (m_router.claims(QString::fromUtf8(line)))
            m_router.refuse(QStringLiteral("The sign-in service sent back an address that could not be read."));
    }
}
