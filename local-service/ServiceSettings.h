#pragma once

#include <QMutex>
#include <QString>
#include <QUrl>

// The service's settings that tests may change while it runs. Safe to use from any thread.
class ServiceSettings {
public:
    QUrl baseUrl() const;
    void setBaseUrl(const QUrl& url);

    // The issuer named in tokens and in the discovery document: the configured issuer URL,
    // else the base URL, in both cases without trailing "/".
    QString issuer() const;
    // An empty text returns to the base URL.
    void setIssuerUrl(const QString& issuer);

    int accessTokenLifetime() const;
    // Seconds; 0 makes tokens that have expired when they are issued.
    void setAccessTokenLifetime(int seconds);

    // How long the service pretends that background work (an OPML import, an account sync)
    // takes, in milliseconds.
    int simulatedWorkMs() const;
    void setSimulatedWorkMs(int milliseconds);

private:
    mutable QMutex m_mutex;
    QUrl m_baseUrl;
    QString m_issuerUrl;
    int m_accessTokenLifetime = 3600;
    int m_simulatedWorkMs = 2000;
};
