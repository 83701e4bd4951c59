#pragma once

#include "ChangeObserver.h"
#include "RegisteredClient.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <optional>

// Everything the sign-in server remembers between requests: registered clients, sign-ins in
// progress, authorization codes and refresh tokens. Codes and refresh tokens are single use.
// Safe to use from any thread.
class AuthorizationStore {
public:
    // An authorization request that waits for the person to sign in.
    struct Authorization {
        QString clientId;
        QString redirectUri;
        QString state;
        QString codeChallenge;
    };

    // What a code or refresh token stands for.
    struct Grant {
        QString clientId;
        QString redirectUri; // of the authorization; empty for a refresh token
        QString codeChallenge;
        QString subject;
    };

    // What outlasts a run of the service: the registered clients and the refresh tokens. A
    // refresh token is known by its SHA-256 alone, so that the state file holds no usable token.
    struct Lasting {
        QList<RegisteredClient> clients;
        QHash<QString, Grant> refreshTokens;
    };
    Lasting lasting() const;
    // Replaces the clients and refresh tokens.
    void restore(Lasting lasting);
    // Told of every change of what lasting() returns.
    ChangeObserver& changes() { return m_changes; }

    RegisteredClient registerClient(const QStringList& redirectUris, const QJsonObject& metadata);
    std::optional<RegisteredClient> client(const QString& clientId) const;
    QList<RegisteredClient> clients() const;

    // Returns the new session's id.
    QString beginSession(const Authorization& authorization);
    bool hasSession(const QString& sessionId) const;
    struct Completion {
        Authorization authorization;
        QString code;
    };
    // Ends the session with the person named by `subject` signed in; none when there is no such
    // session (unknown or already completed).
    std::optional<Completion> completeSession(const QString& sessionId, const QString& subject);

    // Takes the code: a code is spent by its first use, successful or not.
    std::optional<Grant> redeemCode(const QString& code);
    QString issueRefreshToken(const QString& clientId, const QString& subject);
    // Takes the refresh token when it was issued to `clientId`; leaves it in place otherwise.
    std::optional<Grant> redeemRefreshToken(const QString& token, const QString& clientId);

    // The SHA-256 of the text in URL-safe base64 without padding: PKCE's S256 code challenge,
    // and the name of a refresh token.
    static QString digest(const QString& text);

    void countTokenRequest(const QString& grantType);
    int tokenRequestCount(const QString& grantType) const;

private:
    static QString newToken();

    mutable QMutex m_mutex;
    QList<RegisteredClient> m_clients;
    QHash<QString, Authorization> m_sessions;
    QHash<QString, Grant> m_codes;
    QHash<QString, Grant> m_refreshTokens; // by digest()
    QHash<QString, int> m_tokenRequests;
    ChangeObserver m_changes;
};
