/*
 * Copies a request out of the HTTP server into plain values and reads single parts from that copy
 * when asked. Path and query stay percent-encoded until a part has been cut out, so an encoded
 * separator inside a value does not split it. Parsed results are not kept; a repeated call parses
 * again.
 */
#include "ServiceRequest.h"

#include <QHttpServerRequest>
#include <QUrl>

namespace {
QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Connect:
        return QStringLiteral("CONNECT");
    case QHttpServerRequest::Method::Trace:
        return QStringLiteral("TRACE");
    default:
        // A method outside this list gets an empty name.
        return QString();
    }
}
} // namespace

ServiceRequest ServiceRequest::from(const QHttpServerRequest& request)
{
    const QUrl url = request.url();
    return ServiceRequest {
        .method = methodName(request.method()),
        .path = url.path(QUrl::FullyEncoded),
        .query = url.query(QUrl::FullyEncoded),
        .headers = request.headers(),
        .body = request.body(),
    };
}

QByteArray ServiceRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString ServiceRequest::queryValue(const QString& name) const
{
    const QUrlQuery items(query);
    if (!items.hasQueryItem(name))
        return {};
    return items.queryItemValue(name, QUrl::FullyDecoded);
}

QString ServiceRequest::pathSegment(qsizetype index) const
{
    // The leading "/" leaves an empty text in front, hence the + 1: "/saved-searches/7" splits
    // into "", "saved-searches" and "7", and index 1 gives "7".
    const QStringList segments = path.split(QLatin1Char('/'));
    if (index + 1 >= segments.size())
        return {};
    return QUrl::fromPercentEncoding(segments[index + 1].toLatin1());
}

std::optional<qint64> ServiceRequest::pathInteger(qsizetype index) const
{
    bool ok = false;
    const qint64 number = pathSegment(index).toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QUrlQuery ServiceRequest::formFields() const
{
    QByteArray text = body;
    // QUrlQuery leaves "+" as it is, so it is rewritten before parsing. A real plus arrives as
    // "%2B" and is not touched: "a+b%2Bc" reads as "a b+c".
    text.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(text));
}
