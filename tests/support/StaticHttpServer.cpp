/*
 * Registers no routes, so requests arrive at the missing handler, which logs them, looks the path
 * up in the table that serve() fills and writes what the handler found there returns. The lookup
 * happens per request, so a test may add or replace paths while the server listens.
 */
#include "support/StaticHttpServer.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>

StaticHttpServer::StaticHttpServer()
    : m_server(std::make_unique<QHttpServer>())
{
    m_server->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        Request seen { request.url().path(), {}, request.url().query(QUrl::FullyEncoded) };
        for (const auto& [name, value] : request.headers())
            seen.headers.insert(name.toLower(), value);
        // Logged before the lookup, so requests answered with 404 count too.
        m_requests.append(seen);
        const auto found = m_responses.constFind(seen.path);
        if (found == m_responses.cend()) {
            responder.write(QHttpServerResponder::StatusCode::NotFound);
            return;
        }
        const Response answer = (*found)(seen);
        QHttpServerResponse response(answer.contentType, answer.body, QHttpServerResponse::StatusCode(answer.status));
        for (const auto& [name, value] : answer.headers)
            response.addHeader(name, value);
        response.write(std::move(responder));
    });
    // Port 0 lets the system pick a free port, so test programs running side by side don't
    // collide.
    m_port = m_server->listen(QHostAddress::LocalHost, 0);
}

// Defined here because the unique_ptr needs the complete QHttpServer, which the header only
// declares.
StaticHttpServer::~StaticHttpServer() = default;

void StaticHttpServer::serve(const QString& path, Response response)
{
    serve(path, [response = std::move(response)](const Request&) { return response; });
}

void StaticHttpServer::serve(const QString& path, Handler handler)
{
    m_responses.insert(path, std::move(handler));
}

QUrl StaticHttpServer::url(const QString& path) const
{
    // The path goes in last, so an escape in it such as "%20" isn't taken for a placeholder.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

int StaticHttpServer::requestCount(const QString& path) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(), [&](const Request& r) { return r.path == path; }));
}
