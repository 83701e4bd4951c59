#include "RequestLog.h"

void RequestLog::record(const QString& routeKey, const ServiceRequest& request)
{
    const QMutexLocker lock(&m_mutex);
    m_last.insert(routeKey, request);
}

std::optional<ServiceRequest> RequestLog::last(const QString& routeKey) const
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_last.constFind(routeKey);
    if (found == m_last.constEnd())
        return std::nullopt;
    return *found;
}
