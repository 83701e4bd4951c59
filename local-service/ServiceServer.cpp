#include "ServiceServer.h"

#include "Envelope.h"
#include "FaultTable.h"
#include "RequestLog.h"
#include "Router.h"

#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHttpServerResponse>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {
// Cut short in the middle of the envelope: no JSON reader accepts it.
const QByteArray malformedJson = "{\"status\": \"success\", \"data\": {\"id\": ";

void write(const ServiceReply& reply, QHttpServerResponder&& responder)
{
    const auto status = static_cast<QHttpServerResponse::StatusCode>(reply.status);
    QHttpServerResponse response = reply.contentType.isEmpty()
        ? QHttpServerResponse(status)
        : QHttpServerResponse(reply.contentType, reply.body, status);
    for (const auto& [name, value] : reply.headers)
        response.addHeader(name, value);
    response.write(std::move(responder));
}

// A page as a service that never moves on answers it: more to come, behind the cursor the
// request named (the page's own for a first page).
ServiceReply withStandingCursor(ServiceReply reply, const QString& requested)
{
    QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
    QJsonObject data = envelope.value(QStringLiteral("data")).toObject();
    if (!data.contains(QStringLiteral("items")))
        return reply;
    data.insert(QStringLiteral("has_more"), true);
    if (!requested.isNull())
        data.insert(QStringLiteral("next_cursor"), requested);
    envelope.insert(QStringLiteral("data"), data);
    return ServiceReply::json(reply.status, envelope);
}
} // namespace

ServiceServer::ServiceServer(const Router& router, FaultTable& faults, RequestLog& log)
    : m_router(router)
    , m_faults(faults)
    , m_log(log)
{
}

bool ServiceServer::handleRequest(const QHttpServerRequest& httpRequest, QTcpSocket* socket)
{
    const ServiceRequest request = ServiceRequest::from(httpRequest);
    const Router::Route* route = m_router.find(request.method, request.path);
    if (route)
        m_log.record(route->key(), request);
    const Fault fault = m_faults.play(request.method, request.path).value_or(Fault {});

    // The responder must be made while the request is current; it is written once the delay,
    // if any, has passed and only if the client is still connected.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(httpRequest, socket));
    const QPointer<QTcpSocket> connection(socket);
    const auto answer = [this, route, request, fault, responder, connection] {
        if (!connection)
            return;
        if (fault.cutConnection) {
            connection->abort();
            return;
        }
        ServiceReply reply = fault.status != 0
            ? Envelope::error(fault.status, QStringLiteral("Injected fault."), QStringLiteral("injected_fault"))
            : route ? route->handler(request)
                    : m_router.unmatched(request.path);
        if (!fault.jsonBody.isEmpty())
            reply = ServiceReply { 200, "application/json", {}, fault.jsonBody };
        if (fault.standingCursor)
            reply = withStandingCursor(std::move(reply), request.queryValue(QStringLiteral("cursor")));
        if (fault.malformedBody) {
            reply.contentType = "application/json";
            reply.body = malformedJson;
        }
        write(reply, std::move(*responder));
    };
    if (fault.delayMs > 0)
        QTimer::singleShot(fault.delayMs, this, answer);
    else
        answer();
    return true;
}

void ServiceServer::missingHandler(const QHttpServerRequest&, QTcpSocket*)
{
    // handleRequest answers every request, so there is never a missing handler.
}
