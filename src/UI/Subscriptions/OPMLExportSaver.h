#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class OPMLImportAPI;

// Downloads the person's OPML export and saves it where they chose.
namespace OPMLExportSaver {

// What the pane's status line says about an export.
struct Outcome {
    QString text;
    bool isError = false;
};

// Asks the service for the export (with private subscriptions when `includePrivate`) and
// replaces `path` with it atomically, readable by the owner only: private subscription
// addresses carry the person's access token. A failed request, an answer that is not an OPML
// document and a failed write leave a file already at `path` as it was.
QCoro::Task<Outcome> exportTo(OPMLImportAPI& api, bool includePrivate, QString path);

} // namespace OPMLExportSaver
