/*
 * Scripts OPML export, preview and import for a test, with a separate call record for each
 * operation. Starting an import does not feed the status answer; a test that polls for progress
 * must script those steps itself.
 */
#pragma once

#include "Networking/OPMLImportAPI.h"
#include "support/FakeCall.h"

namespace testing_support {

// OPMLImportAPI answered by the test; each member notes its calls.
class FakeOPMLImportAPI final : public OPMLImportAPI {
public:
    FakeCall<OPMLExport, bool> exportCall;
    FakeCall<OPMLPreview, OPMLUpload> previewCall;
    FakeCall<OPMLImportStatus, OPMLUpload, OPMLImportPlan> startCall;
    // An answer of nullopt is a normal result, unlike a missing `answer`, which makes the call
    // fail.
    FakeCall<std::optional<OPMLImportStatus>, QString> statusCall;
    FakeCall<OPMLImportStatus, QString> retryCall;

    QCoro::Task<OPMLExport> exportOPML(bool includePrivate) override { return exportCall(includePrivate); }
    QCoro::Task<OPMLPreview> previewOPML(OPMLUpload upload) override { return previewCall(std::move(upload)); }
    QCoro::Task<OPMLImportStatus> startOPMLImport(OPMLUpload upload, OPMLImportPlan plan) override
    {
        return startCall(std::move(upload), std::move(plan));
    }
    QCoro::Task<std::optional<OPMLImportStatus>> opmlImportStatus(QString id) override
    {
        return statusCall(std::move(id));
    }
    QCoro::Task<OPMLImportStatus> retryOPMLImport(QString id) override { return retryCall(std::move(id)); }
};

} // namespace testing_support
