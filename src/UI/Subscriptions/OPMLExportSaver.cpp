/*
 * Waits for the complete export before it writes anything, and turns a failure in either step into
 * an Outcome for the caller to show.
 */
#include "UI/Subscriptions/OPMLExportSaver.h"

#include "Networking/OPMLImportAPI.h"
#include "Support/ErrorDescription.h"
#include "Support/PrivateFiles.h"

#include <QFileInfo>
#include <QObject>

namespace OPMLExportSaver {

// `api` is held by reference across the wait, so it must outlive the task; `path` is the
// coroutine's own copy.
QCoro::Task<Outcome> exportTo(OPMLImportAPI& api, bool includePrivate, QString path)
{
    const auto failure = [](const QString& description) {
        return Outcome { QObject::tr("Couldn’t export OPML: %1").arg(description), true };
    };
    QByteArray bytes;
    try {
        bytes = (co_await api.exportOPML(includePrivate)).data;
    } catch (const std::exception& error) {
        co_return failure(errorDescription(error));
    }
    if (!PrivateFiles::writeFile(path, bytes))
        co_return failure(QObject::tr("The file couldn’t be written at this place."));
    co_return Outcome { QObject::tr("Exported to %1.").arg(QFileInfo(path).fileName()), false };
}

} // namespace OPMLExportSaver
