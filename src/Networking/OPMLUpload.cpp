#include "Networking/OPMLUpload.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

namespace {
const QByteArray multipartLineEnd = QByteArrayLiteral("\r\n");
}

QString OPMLUpload::newBoundary()
{
    return QStringLiteral("QuenlarkOPML-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QByteArray OPMLUpload::multipartBody(const std::optional<QByteArray>& plan) const
{
    // Quotes and line breaks would end the header parameter early; nothing else needs care.
    QString safeName = filename;
    safeName.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QByteArray delimiter = "--" + boundary.toUtf8();

    QByteArray body;
    body += delimiter + multipartLineEnd;
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + safeName.toUtf8() + "\"" + multipartLineEnd;
    body += "Content-Type: text/x-opml" + multipartLineEnd + multipartLineEnd;
    body += data + multipartLineEnd;
    if (plan) {
        body += delimiter + multipartLineEnd;
        body += "Content-Disposition: form-data; name=\"plan\"" + multipartLineEnd;
        body += "Content-Type: application/json" + multipartLineEnd + multipartLineEnd;
        body += *plan + multipartLineEnd;
    }
    body += delimiter + "--" + multipartLineEnd;
    return body;
}

std::optional<QString> OPMLUpload::filenameFromContentDisposition(const std::optional<QString>& header)
{
    if (!header)
        return std::nullopt;
    const QString marker = QStringLiteral("filename=\"");
    const qsizetype start = header->indexOf(marker);
    if (start < 0)
        return std::nullopt;
    const qsizetype nameStart = start + marker.size();
    const qsizetype end = header->indexOf(QLatin1Char('"'), nameStart);
    if (end < 0)
        return std::nullopt;
    // The name comes from the server and is proposed for saving: keep it to one path component.
    QString name = header->mid(nameStart, end - nameStart);
    name = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    return name;
}

QString OPMLUpload::defaultExportFilename(const QDateTime& date)
{
    return QStringLiteral("quenlark-subscriptions-") + date.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd"))
        + QStringLiteral(".opml");
}
