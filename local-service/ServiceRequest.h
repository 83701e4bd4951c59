#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <optional>

class QHttpServerRequest;

// One request as the service received it, copied out of the HTTP server so that it can be
// kept, answered later and handed to other threads.
struct ServiceRequest {
    QString method;  // "GET", "POST", ...
    QString path;    // percent-encoded, as sent
    QString query;   // percent-encoded, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static ServiceRequest from(const QHttpServerRequest& request);

    // The first header of that name, compared without regard to case; empty when missing.
    QByteArray header(const QByteArray& name) const;
    // The decoded value of the first query item of that name; null when missing.
    QString queryValue(const QString& name) const;
    // The path's segment at `index` (0 is the one after the leading "/"), percent-decoded as
    // UTF-8; empty when the path is shorter.
    QString pathSegment(qsizetype index) const;
    // The segment read as a decimal integer; none when it is not one.
    std::optional<qint64> pathInteger(qsizetype index) const;
    // The body read as an HTML form ("application/x-www-form-urlencoded", "+" meaning a space).
    QUrlQuery formFields() const;
};
