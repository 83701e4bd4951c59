#pragma once

#include "Networking/ConnectedAccountProvider.h"

#include <QString>
#include <optional>

class JSONObjectWriter;
class QDebug;

// The sign-in sent when connecting an account or updating its sign-in. Its description
// never shows the password, the username or the server.
struct ConnectedAccountCredentials {
    std::optional<ConnectedAccountProvider> provider;
    // The e-mail address or user name the provider expects.
    QString username;
    QString password;
    std::optional<QString> serverURL;

    // "provider" only when known; "server_url" always, null when absent.
    void encode(JSONObjectWriter& json) const;
    QString description() const;
};

QDebug operator<<(QDebug debug, const ConnectedAccountCredentials& credentials);
