#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

struct DemoUser;

// Signs the service's JSON Web Tokens (HS256) with a key made at random for this process,
// and checks the access tokens it signed.
class TokenIssuer {
public:
    TokenIssuer();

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
