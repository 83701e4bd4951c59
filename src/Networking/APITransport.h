#pragma once

#include "Networking/HTTPTransfer.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

class QNetworkRequest;

// Carries the API client's requests: the network in the application, a script in tests.
class APITransport {
public:
    virtual ~APITransport() = default;

    // One exchange; a failure to get any HTTP answer comes back as a transfer with status 0.
    // Cancelling `cancellation` ends the exchange early.
    virtual QCoro::Task<HTTPTransfer> send(QNetworkRequest request, QByteArray method, QByteArray body,
        CancellationToken cancellation) = 0;
};
