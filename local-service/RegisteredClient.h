#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// A client that registered itself with the sign-in server.
struct RegisteredClient {
    QString clientId;
    QStringList redirectUris;
    QJsonObject metadata; // the registration request's body as the client sent it
};
