/*
 * Runs HTTPTransfer::send against small servers on the loopback address and checks what the
 * finished transfer reports. One test sends bodies around a byte limit, with and without an
 * announced length; the other makes the connection fail before any answer. Client and server share
 * one thread, so the server's slots run while await waits for the transfer. In both tests a failed
 * transfer is not HTTP and carries a network error with a readable sentence.
 */
#include "Networking/HTTPTransfer.h"
#include "support/Await.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using testing_support::await;

namespace {

// Answers every request with a 200 of `bodySize` bytes, announcing the length or, as a server
// may, leaving it out and ending the body by closing the connection.
class RawAnswerServer {
public:
    RawAnswerServer(qint64 bodySize, bool announcesLength)
    {
        // No port is given, so the system picks a free one; url() reads it back, which works only
        // after this call.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, bodySize, announcesLength] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, bodySize, announcesLength] {
                // A blank line ends the head of a GET, which has no body, so nothing is sent
                // before it arrives.
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
                // Without this header, HTTP/1.1 lets the body run until the connection closes, so
                // the client cannot know the size in advance and has to count what arrives.
                if (announcesLength)
                    head += "Content-Length: " + QByteArray::number(bodySize) + "\r\n";
                socket->write(head + "\r\n" + QByteArray(bodySize, 'x'));
                // Closes only after the pending bytes are written, so the client gets the body in
                // full.
                socket->disconnectFromHost();
            });
            // The server would otherwise keep its sockets until it is destroyed itself.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/answer").arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
};

TEST(HTTPTransfer, AnswersPastTheByteLimitAreRefused)
{
    constexpr qint64 limit = 64 * 1024;
    struct Case {
        qint64 bodySize;
        bool announcesLength;
        bool taken;
    };
    // The limit itself is still allowed: 65536 bytes are taken and 65537 refused, whether
    // announced or not. The last case, 524288 bytes, goes far past the limit with no header to
    // warn of it.
    for (const Case& c : {
             Case { limit, true, true },
             Case { limit, false, true },
             Case { limit + 1, true, false },
             Case { limit + 1, false, false },
             Case { 8 * limit, false, false } }) {
        RawAnswerServer server(c.bodySize, c.announcesLength);
        QNetworkAccessManager network;
        const HTTPTransfer transfer = await(HTTPTransfer::send(network, QNetworkRequest(server.url()), "GET", {}, 0, {}, limit));
        const std::string label = std::to_string(c.bodySize) + (c.announcesLength ? " announced" : " unannounced");
        if (c.taken) {
            EXPECT_EQ(transfer.status, 200) << label;
            EXPECT_EQ(transfer.body.size(), c.bodySize) << label;
        } else {
            // A refused answer looks like a failed transfer although the server sent a 200, and no
            // part of its body is handed on.
            EXPECT_FALSE(transfer.isHTTP()) << label;
            EXPECT_TRUE(transfer.body.isEmpty()) << label;
            EXPECT_EQ(transfer.transportError, QNetworkReply::UnknownContentError) << label;
            // The limit is told in KiB: 65536 / 1024 = 64.
            EXPECT_EQ(transfer.transportErrorText, QStringLiteral("The answer was larger than 64 KiB.")) << label;
        }
    }
}

// A request the network turned down is told in a sentence of what happened, not the socket's
// own word for it.
TEST(HTTPTransfer, ANetworkFailureSaysWhatHappenedToTheRequest)
{
    struct Case {
        const char* name;
        bool listens;
        QNetworkReply::NetworkError error;
        const char* text;
    };
    for (const Case& c : {
             Case { "nothing listens at the address", false, QNetworkReply::ConnectionRefusedError, "Could not connect to the server." },
             Case { "the server hangs up without an answer", true, QNetworkReply::RemoteHostClosedError, "The network connection was lost." } }) {
        SCOPED_TRACE(c.name);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        // The port has to be read while the server listens, since serverPort() is 0 once it is
        // closed.
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/answer").arg(server.serverPort()));
        // The listening case accepts the connection and drops it; the other closes the server, so
        // the port just read refuses connections.
        if (c.listens)
            QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
                QTcpSocket* socket = server.nextPendingConnection();
                // Hangs up only after the request head has come in, so the loss falls between
                // request and answer and not while connecting.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (socket->readAll().contains("\r\n\r\n"))
                        socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            });
        else
            server.close();
        QNetworkAccessManager network;
        const HTTPTransfer transfer = await(HTTPTransfer::send(network, QNetworkRequest(url), "GET"));
        EXPECT_FALSE(transfer.isHTTP());
        EXPECT_EQ(transfer.transportError, c.error);
        EXPECT_EQ(transfer.transportErrorText, QString::fromLatin1(c.text));
    }
}

} // namespace
