#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

struct DemoUser;

// Signs the service's JSON Web Tokens (HS256) with a key made at random, or kept from an
// earlier run, and checks the access tokens it signed.
class TokenIssuer {
public:
    static constexpr qsizetype keySize = 32;

    TokenIssuer();

    // The signing key: a secret, never to be logged.
    QByteArray key() const { return m_key; }
    // Takes a key of keySize bytes, before the service handles requests.
    void setKey(const QByteArray& key);

    // Claims: iss, sub, email, iat, exp.
    QString accessToken(const QString& issuer, const DemoUser& user, qint64 issuedAt, int lifetime) const;
    // Claims: iss, sub, aud, email, name, given_name, family_name, picture, iat, exp.
    QString idToken(const QString& issuer, const DemoUser& user, const QString& audience, qint64 issuedAt,
        int lifetime) const;

    // The claims of `token` when it is an access token signed here for `issuer` that has not
    // expired at `now` (seconds since the epoch).
    std::optional<QJsonObject> verifyAccessToken(const QString& token, const QString& issuer, qint64 now) const;

private:
    QString sign(const QByteArray& type, const QJsonObject& claims) const;
    QByteArray signature(const QByteArray& signingInput) const;

    QByteArray m_key;
};
