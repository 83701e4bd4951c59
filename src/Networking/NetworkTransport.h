#pragma once

#include "Networking/APITransport.h"

#include <memory>

class QNetworkAccessManager;

// The API client's one HTTP session: the shared cache and cookie rules of Qt's network access,
// a "User-Agent" of its own, an idle limit per transfer and a cap on each whole exchange.
// Redirects are followed only on the origin they start from, so that the token and identity
// headers never leave it.
class NetworkTransport final : public APITransport {
public:
    static constexpr int idleTimeoutMs = 25000;
    static constexpr int requestTimeoutMs = 60000;
    static const QByteArray userAgent;

    // The limits are in milliseconds.
    explicit NetworkTransport(int idleLimitMs = idleTimeoutMs, int requestLimitMs = requestTimeoutMs);
    ~NetworkTransport() override;

    QCoro::Task<HTTPTransfer> send(QNetworkRequest request, QByteArray method, QByteArray body,
        CancellationToken cancellation) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
    int m_requestLimitMs;
};
