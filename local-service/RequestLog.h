#pragma once

#include "ServiceRequest.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <optional>

// The latest requests each route took, so that tests can check what a client sent.
// Safe to use from any thread.
class RequestLog {
public:
    // How many requests of a route are kept, the oldest dropped first: a service that runs for
    // long keeps no growing record.
    static constexpr qsizetype keptPerRoute = 64;

    void record(const QString& routeKey, const ServiceRequest& request);
    std::optional<ServiceRequest> last(const QString& routeKey) const;
    // Oldest first.
    QList<ServiceRequest> all(const QString& routeKey) const;

private:
    mutable QMutex m_mutex;
    QHash<QString, QList<ServiceRequest>> m_requests;
};
