#pragma once

#include <QString>
#include <optional>

class QByteArray;

// The sign-in server's answer from its token endpoint.
struct TokenResponse {
    QString accessToken;
    std::optional<QString> refreshToken;
    std::optional<QString> idToken;
    std::optional<double> expiresIn; // seconds

    // Throws JSONDecodeError when the body is not a valid answer.
    static TokenResponse decode(const QByteArray& json);
};
