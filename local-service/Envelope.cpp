/*
 * Wraps payloads and failures in one JSON shape and passes the HTTP status through; the not-found
 * answer goes through the general error one.
 */
#include "Envelope.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// A null `data` still gives a "data" member, holding JSON null.
ServiceReply Envelope::success(const QJsonValue& data, int status)
{
    return ServiceReply::json(status, QJsonObject {
        { QStringLiteral("status"), QStringLiteral("success") },
        { QStringLiteral("data"), data },
    });
}

ServiceReply Envelope::error(int status, const QString& message, const QString& code)
{
    return ServiceReply::json(status, QJsonObject {
        { QStringLiteral("status"), QStringLiteral("error") },
        { QStringLiteral("message"), message },
        { QStringLiteral("code"), code },
    });
}

ServiceReply Envelope::notFound()
{
    return error(404, QStringLiteral("Not found."), QStringLiteral("not_found"));
}
