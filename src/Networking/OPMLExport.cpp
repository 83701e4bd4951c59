/*
 * Checks that a received body is a complete OPML document and pairs its bytes with a file name.
 * The check comes first, so a bad body throws before a name is worked out.
 */
#include "Networking/OPMLExport.h"

#include "Networking/APIError.h"
#include "Networking/OPMLUpload.h"

#include <QDateTime>
#include <QXmlStreamReader>

namespace {

// Why `body` is not a whole, well-formed XML document whose root is <opml>; empty when it is.
QString opmlExportProblem(const QByteArray& body)
{
    if (body.isEmpty())
        return QStringLiteral("The exported file is empty.");
    QXmlStreamReader reader(body);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("opml"))
        return QStringLiteral("The exported file is not an OPML document.");
    // Reading on to the end is what finds a cut file: its opening tag passes the test above, and
    // the missing closing tag raises an error only here.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return QStringLiteral("The exported file is not a complete OPML document: %1").arg(reader.errorString());
    return {};
}

} // namespace

OPMLExport OPMLExport::read(QByteArray body, const QByteArray& contentDisposition, const QDateTime& now)
{
    const QString problem = opmlExportProblem(body);
    if (!problem.isEmpty())
        throw APIError::decoding(problem);
    const std::optional<QString> header = contentDisposition.isEmpty()
        ? std::nullopt
        : std::optional<QString>(QString::fromUtf8(contentDisposition));
    // The default also applies when the header is there but yields no usable quoted name.
    QString filename = OPMLUpload::filenameFromContentDisposition(header).value_or(OPMLUpload::defaultExportFilename(now));
    return { std::move(body), std::move(filename) };
}
