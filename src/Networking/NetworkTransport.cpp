/*
 * Sends each request through one QNetworkAccessManager, set up in the constructor, and passes the
 * limit for a whole exchange on to HTTPTransfer::send.
 */
#include "Networking/NetworkTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

const QByteArray NetworkTransport::userAgent = QByteArrayLiteral("Quenlark/1.0 (Linux)");

NetworkTransport::NetworkTransport(int idleLimitMs, int requestLimitMs)
    : m_network(std::make_unique<QNetworkAccessManager>())
    , m_requestLimitMs(requestLimitMs)
{
    m_network->setTransferTimeout(idleLimitMs);
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

NetworkTransport::~NetworkTransport() = default;

QCoro::Task<HTTPTransfer> NetworkTransport::send(QNetworkRequest request, QByteArray method, QByteArray body,
    CancellationToken cancellation)
{
    // Overwrites a User-Agent the caller may have set; the request was taken by value, so the
    // caller's copy stays as it was.
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    co_return co_await HTTPTransfer::send(*m_network, std::move(request), std::move(method), std::move(body),
        m_requestLimitMs, std::move(cancellation));
}
