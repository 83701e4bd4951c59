#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

struct TokenResponse;

// The signed-in session as it is kept in the secret store.
struct StoredSession {
    QString accessToken;
    std::optional<QString> refreshToken;
    std::optional<QString> idToken;
    std::optional<QDateTime> expiresAt; // absent: the token's expiry is unknown

    // A compact JSON object; the expiry is seconds since 2001-01-01 00:00:00 UTC.
    QByteArray encode() const;
    // Throws JSONDecodeError.
    static StoredSession decode(const QByteArray& json);

    // This session with the tokens of `response` merged in at `now`.
    StoredSession refreshing(const TokenResponse& response, const QDateTime& now) const;

    friend bool operator==(const StoredSession&, const StoredSession&) = default;
};
