#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QDateTime;

// An OPML file ready to be sent for a preview or an import, and the names of exported files.
struct OPMLUpload {
    QByteArray data;
    // The file's name as the person chose it (last path component).
    QString filename;
    QString boundary;

    // "QuenlarkOPML-" followed by a new upper-case UUID.
    static QString newBoundary();

    // The multipart/form-data body: the file part, then the plan part when a plan is given.
    QByteArray multipartBody(const std::optional<QByteArray>& plan = std::nullopt) const;

    // The quoted file name of a Content-Disposition header as a safe base name: its last path
    // component without control or format characters and leading dots or spaces, at most 80
    // characters long (keeping the extension); absent when there is none or nothing is left.
    static std::optional<QString> filenameFromContentDisposition(const std::optional<QString>& header);

    // The name proposed for an export made at `date`, dated by its UTC calendar day.
    static QString defaultExportFilename(const QDateTime& date);
};
