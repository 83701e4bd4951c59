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
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, bodySize, announcesLength] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, bodySize, announcesLength] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
                if (announcesLength)
                    head += "Content-Length: " + QByteArray::number(bodySize) + "\r\n";
                socket->write(head + "\r\n" + QByteArray(bodySize, 'x'));
                socket->disconnectFromHost();
            });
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
            EXPECT_FALSE(transfer.isHTTP()) << label;
            EXPECT_TRUE(transfer.body.isEmpty()) << label;
            EXPECT_EQ(transfer.transportError, QNetworkReply::UnknownContentError) << label;
            EXPECT_EQ(transfer.transportErrorText, QStringLiteral("The answer was larger than 64 KiB.")) << label;
        }
    }
}

} // namespace
