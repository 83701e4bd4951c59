#pragma once

#include <QString>
#include <QUrl>
#include <optional>

class QByteArray;

// Where the sign-in server authorizes, exchanges tokens and registers clients.
struct OAuthMetadata {
    QString issuer;
    QUrl authorizationEndpoint;
    QUrl tokenEndpoint;
    std::optional<QUrl> registrationEndpoint;

    // Throws JSONDecodeError.
    static OAuthMetadata decode(const QByteArray& json);
};
