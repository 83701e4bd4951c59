#pragma once

#include "ServiceRequest.h"

#include <QHash>
#include <QMutex>
#include <optional>

// The last request each route took, so that tests can check what a client sent.
// Safe to use from any thread.
class RequestLog {
public:
    void record(const QString& routeKey, const ServiceRequest& request);
    std::optional<ServiceRequest> last(const QString& routeKey) const;

private:
    mutable QMutex m_mutex;
    QHash<QString, ServiceRequest> m_last;
};
