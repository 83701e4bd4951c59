#pragma once

#include "Auth/PKCE.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace auth_fixture {

// A token whose claims the client reads; the sign-in server's signature is not checked here.
inline QString token(const QJsonObject& claims)
{
    return QStringLiteral("e30.") + PKCE::base64URL(QJsonDocument(claims).toJson(QJsonDocument::Compact))
        + QStringLiteral(".sig");
}

} // namespace auth_fixture
