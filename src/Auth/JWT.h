#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// Reads the claims of a token's payload. Nothing here verifies a signature: the service does.
namespace JWT {
std::optional<QJsonObject> claims(const std::optional<QString>& token);
std::optional<QString> displayName(const QJsonObject& claims);
std::optional<QString> issuer(const QString& token);
} // namespace JWT
