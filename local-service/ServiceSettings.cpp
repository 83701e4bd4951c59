/*
 * Keeps the settings behind one mutex, which each getter and setter holds for the length of its
 * call; getters return copies. Two calls in a row are two separate locks, so a change may fall
 * between them.
 */
#include "ServiceSettings.h"

#include <algorithm>

QUrl ServiceSettings::baseUrl() const
{
    const QMutexLocker lock(&m_mutex);
    return m_baseUrl;
}

void ServiceSettings::setBaseUrl(const QUrl& url)
{
    const QMutexLocker lock(&m_mutex);
    m_baseUrl = url;
}

QString ServiceSettings::issuer() const
{
    const QMutexLocker lock(&m_mutex);
    // Reads m_baseUrl directly: baseUrl() would lock the same non-recursive mutex again and hang.
    QString issuer = m_issuerUrl.isEmpty() ? m_baseUrl.toString() : m_issuerUrl;
    while (issuer.endsWith(QLatin1Char('/')))
        issuer.chop(1);
    return issuer;
}

void ServiceSettings::setIssuerUrl(const QString& issuer)
{
    const QMutexLocker lock(&m_mutex);
    m_issuerUrl = issuer;
}

int ServiceSettings::accessTokenLifetime() const
{
    const QMutexLocker lock(&m_mutex);
    return m_accessTokenLifetime;
}

void ServiceSettings::setAccessTokenLifetime(int seconds)
{
    const QMutexLocker lock(&m_mutex);
    // A negative lifetime becomes 0.
    m_accessTokenLifetime = std::max(seconds, 0);
}

int ServiceSettings::simulatedWorkMs() const
{
    const QMutexLocker lock(&m_mutex);
    return m_simulatedWorkMs;
}

void ServiceSettings::setSimulatedWorkMs(int milliseconds)
{
    const QMutexLocker lock(&m_mutex);
    m_simulatedWorkMs = std::max(milliseconds, 0);
}
