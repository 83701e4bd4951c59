#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <map>
#include <optional>

class QNetworkRequest;

// Query items by name; an absent value leaves the item out.
using APIQuery = std::map<QString, std::optional<QString>>;

// The identity headers the service reads beside the token.
struct APIIdentity {
    std::optional<QString> email;
    std::optional<QString> profilePictureURL;
};

// One request to the service's REST API, before it is addressed and signed.
struct APIRequest {
    QByteArray method;
    // Begins with "/"; identifiers in it are already encoded as single segments.
    QString path;
    APIQuery query;
    std::optional<QByteArray> body;
    QString contentType;

    // `baseURL` + "api/v1" + path, with the present query items sorted by name and every
    // character outside the unreserved set percent-encoded, so that "+" and "&" in a value
    // reach the service as they are. No "?" when no item has a value.
    QUrl url(const QUrl& baseURL) const;

    // The request to `baseURL` with these headers, in this order: "Authorization" (Bearer
    // token), "Content-Type" (also without a body), "X-User-Email" and
    // "X-User-Profile-Picture" (only when known and not empty). A value holding CR or LF is
    // not sent.
    QNetworkRequest networkRequest(const QUrl& baseURL, const QString& token, const APIIdentity& identity) const;
};
