#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QHttpServer;

// A loopback HTTP server answering fixed responses by path, counting what it was asked.
// Unknown paths answer 404.
class StaticHttpServer {
public:
    struct Response {
        Response(QByteArray body, QByteArray contentType = "application/octet-stream", int status = 200,
            QList<std::pair<QByteArray, QByteArray>> headers = {})
            : body(std::move(body))
            , contentType(std::move(contentType))
            , status(status)
            , headers(std::move(headers))
        {
        }
        QByteArray body;
        QByteArray contentType;
        int status;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };
    struct Request {
        QString path;
        QHash<QByteArray, QByteArray> headers;  // names in lower case
        QString query;                          // as sent, without "?"
    };
    // Answers a request from what it asked.
    using Handler = std::function<Response(const Request& request)>;

    StaticHttpServer();
    ~StaticHttpServer();

    void serve(const QString& path, Response response);
    void serve(const QString& path, Handler handler);
    // An address on this server, e.g. url("/a.png").
    QUrl url(const QString& path) const;
    quint16 port() const { return m_port; }

    int requestCount(const QString& path) const;
    const QList<Request>& requests() const { return m_requests; }

private:
    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    QHash<QString, Handler> m_responses;
    QList<Request> m_requests;
};
