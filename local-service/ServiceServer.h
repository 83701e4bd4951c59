#pragma once

#include <QAbstractHttpServer>

class FaultTable;
class RequestLog;
class Router;
struct ServiceReply;

// The HTTP side of the service: takes each request off the connection, records it, plays the
// fault set for it (delay, status, malformed body, cut connection) and writes the route's
// answer. Lives on the service's own thread; a delay waits on a timer, never blocking.
class ServiceServer final : public QAbstractHttpServer {
    Q_OBJECT
public:
    ServiceServer(const Router& router, FaultTable& faults, RequestLog& log);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    const Router& m_router;
    FaultTable& m_faults;
    RequestLog& m_log;
};
