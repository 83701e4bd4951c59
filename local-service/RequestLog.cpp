/*
 * Keeps a short history of requests per route key, with one mutex around each access to the shared
 * table.
 */
#include "RequestLog.h"

void RequestLog::record(const QString& routeKey, const ServiceRequest& request)
{
    const QMutexLocker lock(&m_mutex);
    QList<ServiceRequest>& requests = m_requests[routeKey];
    // Making room before the append keeps the list at 64 at most: the 65th request pushes out the
    // first.
    if (requests.size() == keptPerRoute)
        requests.removeFirst();
    requests.append(request);
}

std::optional<ServiceRequest> RequestLog::last(const QString& routeKey) const
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_requests.constFind(routeKey);
    if (found == m_requests.constEnd() || found->isEmpty())
        return std::nullopt;
    return found->last();
}

QList<ServiceRequest> RequestLog::all(const QString& routeKey) const
{
    const QMutexLocker lock(&m_mutex);
    // The caller gets its own list, so later requests do not change it.
    return m_requests.value(routeKey);
}
