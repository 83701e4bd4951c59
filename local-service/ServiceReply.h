#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

class QJsonObject;
class QString;
class QUrl;

// One answer of the service, before it is written to the connection.
struct ServiceReply {
    int status = 200;
    QByteArray contentType; // empty for a reply without body
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static ServiceReply json(int status, const QJsonObject& object);
    static ServiceReply html(int status, const QString& page);
    static ServiceReply redirect(const QUrl& location);
};
