#pragma once

#include "Networking/OPMLExport.h"
#include "Networking/OPMLImportPlan.h"
#include "Networking/OPMLImportStatus.h"
#include "Networking/OPMLPreview.h"
#include "Networking/OPMLUpload.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// What the OPML import sheet and the import and export pane ask of the service.
class OPMLImportAPI {
public:
    virtual ~OPMLImportAPI() = default;

    // The file itself; fails when the answer is not a whole OPML document.
    virtual QCoro::Task<OPMLExport> exportOPML(bool includePrivate) = 0;
    virtual QCoro::Task<OPMLPreview> previewOPML(OPMLUpload upload) = 0;
    virtual QCoro::Task<OPMLImportStatus> startOPMLImport(OPMLUpload upload, OPMLImportPlan plan) = 0;
    // Absent when the service knows no such import.
    virtual QCoro::Task<std::optional<OPMLImportStatus>> opmlImportStatus(QString id) = 0;
    virtual QCoro::Task<OPMLImportStatus> retryOPMLImport(QString id) = 0;
};
