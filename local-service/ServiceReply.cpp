/*
 * Builds the JSON, HTML and redirect replies as plain values, with their text already turned into
 * bytes.
 */
#include "ServiceReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>

ServiceReply ServiceReply::json(int status, const QJsonObject& object)
{
    return ServiceReply {
        .status = status,
        .contentType = "application/json",
        .headers = {},
        .body = QJsonDocument(object).toJson(QJsonDocument::Compact),
    };
}

ServiceReply ServiceReply::html(int status, const QString& page)
{
    return ServiceReply {
        .status = status,
        .contentType = "text/html; charset=utf-8",
        .headers = {},
        .body = page.toUtf8(),
    };
}

ServiceReply ServiceReply::redirect(const QUrl& location)
{
    // Browsers follow a 302 with a GET, so a redirect that answers a posted form does not post the
    // form again.
    return ServiceReply {
        .status = 302,
        .contentType = {},
        .headers = { { "Location", location.toEncoded() } },
        .body = {},
    };
}
