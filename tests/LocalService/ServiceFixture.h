#pragma once

#include "LocalService.h"
#include "support/LoopbackHttp.h"

#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>

// A running local service and a plain HTTP client for it, with the steps of a sign-in.
// The string at `key` of a JSON answer.
inline QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

class ServiceFixture : public ::testing::Test {
protected:
    static inline const QString redirectUri = QStringLiteral("quenlark://auth/callback");
    // The code verifier and challenge of the PKCE specification's worked example.
    static inline const QString verifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    static inline const QString challenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");

    void SetUp() override;

    QUrl url(const QString& pathAndQuery) const;
    LoopbackHttp::Response get(const QString& pathAndQuery, LoopbackHttp::Headers headers = {});
    LoopbackHttp::Response getUrl(const QUrl& url);
    LoopbackHttp::Response postForm(const QString& path, const QUrlQuery& fields);
    LoopbackHttp::Response postJson(const QString& path, const QJsonObject& body);

    // Registers a client the way the application does; returns its id.
    QString registerClient(const QStringList& redirectUris = { redirectUri });
    // The authorization request of the application, with `changes` replacing or (with an
    // empty value) removing items.
    QUrl authorizationUrl(const QString& clientId, const QList<QPair<QString, QString>>& changes = {}) const;
    // Signs in through the browser and returns the callback address it was sent to.
    QUrl browserCallback(const QUrl& start);
    // An authorization code for `clientId`, obtained through the browser with the sign-in page.
    QString authorizationCode(const QString& clientId, const QString& forRedirectUri = redirectUri);
    QUrlQuery codeExchange(const QString& clientId, const QString& code) const;
    // Registers, signs in and exchanges the code: the token endpoint's answer.
    QJsonObject signIn(QString* clientId = nullptr);

    static QJsonObject claims(const QString& token);
    static LoopbackHttp::Headers bearer(const QString& token);

    LocalService service;
    // Where the helpers send their requests: `service` once started, unless a test points them
    // at another run of the service.
    QUrl serviceUrl;
    LoopbackHttp http;
};
