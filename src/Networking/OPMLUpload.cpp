#include "Networking/OPMLUpload.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

namespace {
const QByteArray multipartLineEnd = QByteArrayLiteral("\r\n");

// Room for any name the service proposes, and within every file system's limit on a name's
// bytes in UTF-8.
constexpr qsizetype opmlUploadMaxFilenameLength = 80;
// The longest extension kept when a name is shortened.
constexpr qsizetype opmlUploadMaxExtensionLength = 16;

// Control and format characters can hide or reorder what a name shows (a right-to-left
// override can make "x.opml" end in another extension); line separators break it in two.
bool opmlUploadIsInvisible(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// `name` reduced to a base name that is safe to propose for saving: its last path component,
// without invisible characters, without leading dots or spaces (no hidden file), shortened to
// a bounded length that keeps its extension. Empty when nothing is left.
QString opmlUploadSafeBaseName(const QString& name)
{
    const QString component = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    QString safe;
    for (const char32_t codePoint : component.toUcs4()) {
        if (!opmlUploadIsInvisible(codePoint))
            safe += QString::fromUcs4(&codePoint, 1);
    }
    qsizetype start = 0;
    while (start < safe.size() && (safe.at(start) == QLatin1Char('.') || safe.at(start).isSpace()))
        ++start;
    safe = safe.mid(start).trimmed();
    if (safe.size() > opmlUploadMaxFilenameLength) {
        const qsizetype dot = safe.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot > 0 && safe.size() - dot <= opmlUploadMaxExtensionLength ? safe.mid(dot) : QString();
        QString stem = safe.left(opmlUploadMaxFilenameLength - extension.size());
        if (stem.back().isHighSurrogate())
            stem.chop(1);
        safe = stem.trimmed() + extension;
    }
    return safe;
}
} // namespace

QString OPMLUpload::newBoundary()
{
    return QStringLiteral("QuenlarkOPML-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QByteArray OPMLUpload::multipartBody(const std::optional<QByteArray>& plan) const
{
    // Quotes and line breaks would end the header parameter early, a backslash escapes the
    // closing quote for parsers that read quoted strings, and other control characters have no
    // place in a header.
    QString safeName;
    for (const QChar character : filename) {
        if (character != QLatin1Char('"') && character != QLatin1Char('\\') && character.category() != QChar::Other_Control)
            safeName += character;
    }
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
    // The name comes from the server and is proposed for saving.
    const QString name = opmlUploadSafeBaseName(header->mid(nameStart, end - nameStart));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString OPMLUpload::defaultExportFilename(const QDateTime& date)
{
    return QStringLiteral("quenlark-subscriptions-") + date.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd"))
        + QStringLiteral(".opml");
}
