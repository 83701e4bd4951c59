#pragma once

#include "Auth/OAuthMetadata.h"
#include "Auth/TokenResponse.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QWindow;
class WebAuthSession;

// Talks to the sign-in server of one issuer: discovery, registration of this installation,
// the browser sign-in with PKCE and the token grants. Made anew for every sign-in and refresh.
class OAuthClient : public QObject {
    Q_OBJECT
public:
    // `network` is this client's own session, without shared cookies or cache.
    OAuthClient(QUrl issuer, std::unique_ptr<QNetworkAccessManager> network, QObject* parent = nullptr);
    ~OAuthClient() override;

    const QUrl& issuer() const { return m_issuer; }

    // Throws OAuthError::discoveryFailed.
    QCoro::Task<OAuthMetadata> metadata();
    // The client id registered for the issuer, registering once. Throws OAuthError or TransportError.
    QCoro::Task<QString> clientID(OAuthMetadata metadata);
    // Throws OAuthError, TransportError or JSONDecodeError.
    QCoro::Task<TokenResponse> signIn(QWindow* anchor, bool createAccount);
    QCoro::Task<TokenResponse> refresh(QString refreshToken);

    // The window the browser step attaches to.
    QWindow* presentationAnchor() const;

    static std::optional<QUrl> signUpURL(const QUrl& response, const QUrl& issuer);
    static QUrl discoveryURL(const QUrl& issuer);
    static QUrl authorizationURL(const OAuthMetadata& metadata, const QString& clientID, const QString& state,
        const QString& codeChallenge);
    // Checks the callback of the browser step and returns its code.
    static QString codeFromCallback(const QUrl& callback, const QString& expectedState);

private:
    QCoro::Task<QUrl> presentWebAuth(QUrl url, bool prefersEphemeralSession);
    QCoro::Task<QUrl> signUpPage(QUrl authorizationURL);
    // Whether the server still knows the client `clientID`.
    QCoro::Task<bool> knowsClient(OAuthMetadata metadata, QString clientID);
    QCoro::Task<TokenResponse> exchange(QUrl endpoint, QList<std::pair<QString, QString>> form);
    void checkEndpoints(const OAuthMetadata& metadata) const;

    QUrl m_issuer;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<WebAuthSession> m_webAuthSession;
    QPointer<QWindow> m_presentationAnchor;
};
