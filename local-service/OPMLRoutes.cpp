/*
 * Serves the OPML export, preview and import endpoints from the shared demo store. Uploads are
 * parsed into folders before the store is entered, so a bad file is turned down without touching
 * any state. No background work runs an import: start records its items as pending together with a
 * start time, and start, status and retry each call settle, which works out from the time passed
 * how many items are due and finishes those. Reading the status therefore changes the store, and
 * an import that nobody asks about stays where it was.
 */
#include "OPMLRoutes.h"

#include "DemoStore.h"
#include "Envelope.h"
#include "FeedAddress.h"
#include "ImportPlan.h"
#include "ImportPreview.h"
#include "MultipartForm.h"
#include "OpmlDocument.h"
#include "ProtectedRouter.h"
#include "QueryParameters.h"
#include "RecordJson.h"
#include "RequestError.h"
#include "ServiceSettings.h"

#include <QJsonDocument>
#include <QUuid>
#include <algorithm>

namespace {
// "/api/v1/opml/imports/{id}".
constexpr qsizetype importIdSegment = 4;

// What preview and start both take from the form's "file" part, so that the two see the same
// folders under the same names.
struct Upload {
    QString filename;
    std::vector<OutlineFolder> folders;
};

// Reads the folders and gives loose feeds the name "Imported". Only the name is filled in: that
// folder's key stays empty. A RequestError thrown while reading the document passes through to the
// caller.
Upload upload(const MultipartForm& form)
{
    const MultipartForm::Part* file = form.part("file");
    if (!file)
        throw RequestError::badRequest(QStringLiteral("The upload has no \"file\" part."));
    return Upload { QString::fromUtf8(file->filename),
        OutlineFolder::namingLooseFeeds(OpmlDocument::read(file->data), QStringLiteral("Imported")) };
}

// Items whose feed may still be added by trying again.
bool retryable(const StoredImport::Item& item)
{
    // Items marked "invalid", "added" or "already_subscribed" keep their result through a retry. A
    // deleted channel rules an item out because the item holds on to its channel id and a retry
    // chooses no new channel.
    return item.status == QLatin1String("failed") && item.error != QStringLiteral("channel_deleted")
        && (!item.url.isEmpty() || item.isPrivate);
}
} // namespace

OPMLRoutes::OPMLRoutes(DemoStore& store, const ServiceSettings& settings)
    : m_store(store)
    , m_settings(settings)
{
}

// The handlers capture this object, so it must outlive the router they are added to.
void OPMLRoutes::addTo(ProtectedRouter& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/opml/export"), [this](const ServiceRequest& request) { return exportFile(request); });
    router.add(QStringLiteral("POST"), QStringLiteral("/opml/preview"), [this](const ServiceRequest& request) { return preview(request); });
    router.add(QStringLiteral("POST"), QStringLiteral("/opml/imports"), [this](const ServiceRequest& request) { return start(request); });
    router.add(QStringLiteral("GET"), QStringLiteral("/opml/imports/*"), [this](const ServiceRequest& request) { return status(request); });
    router.add(QStringLiteral("POST"), QStringLiteral("/opml/imports/*/retry"), [this](const ServiceRequest& request) { return retry(request); });
}

ServiceReply OPMLRoutes::exportFile(const ServiceRequest& request) const
{
    const bool includePrivate = QueryParameters(request).flag(QStringLiteral("include_private"), false);
    return m_store.read([&](const DemoState& state) {
        // The date in the file name is the UTC date, which near midnight can differ from the
        // person's local one.
        const QString name = QStringLiteral("quenlark-subscriptions-%1.opml")
                                 .arg(QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate));
        ServiceReply reply {
            .status = 200,
            .contentType = "text/x-opml; charset=utf-8",
            .headers = { { "Content-Disposition", "attachment; filename=\"" + name.toUtf8() + '"' } },
            .body = OpmlDocument::write(state, includePrivate),
        };
        return reply;
    });
}

ServiceReply OPMLRoutes::preview(const ServiceRequest& request) const
{
    const Upload file = upload(MultipartForm(request));
    return m_store.read([&](const DemoState& state) {
        return Envelope::success(ImportPreview::json(file.filename, file.folders, state));
    });
}

ServiceReply OPMLRoutes::start(const ServiceRequest& request)
{
    const MultipartForm form(request);
    const Upload file = upload(form);
    const MultipartForm::Part* planPart = form.part("plan");
    if (!planPart)
        throw RequestError::badRequest(QStringLiteral("The upload has no \"plan\" part."));
    const QJsonDocument planDocument = QJsonDocument::fromJson(planPart->data);
    // A part that is not valid JSON gives a null document, so this one test turns down both broken
    // JSON and JSON of another kind, such as an array.
    if (!planDocument.isObject())
        throw RequestError::badRequest(QStringLiteral("The plan must be a JSON object."));
    const ImportPlan plan = ImportPlan::parse(planDocument.object());

    return m_store.write([&](DemoState& state) {
        // The plan is checked within the same write that carries out the import, and before the
        // first folder is handled, so no other state can come between the check and its use.
        plan.check(state);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        StoredImport import { .id = QUuid::createUuid().toString(QUuid::WithoutBraces), .filename = file.filename,
            .items = {}, .runStartedAt = now };
        for (const OutlineFolder& folder : file.folders) {
            const auto channelID = ImportPlan::channelFor(plan.target(folder, state), folder, state, now);
            // A folder that gets no channel adds no items, so its feeds do not appear in the
            // import's status either.
            if (!channelID)
                continue;
            for (const OutlineFeed& feed : folder.feeds) {
                import.items.push_back(StoredImport::Item {
                    .title = feed.title,
                    .url = feed.url,
                    .channelID = channelID,
                    .channelName = state.channels.at(*channelID).name,
                    .isPrivate = FeedAddress::carriesCredential(feed.url, state.privacyPatterns),
                    .status = QStringLiteral("pending"),
                    .error = std::nullopt,
                });
            }
        }
        // Settling before the reply is built lets a work time of 0 report final results in the 201
        // answer already.
        settle(import, state);
        const QJsonObject json = import.toJson();
        state.imports.insert_or_assign(import.id, std::move(import));
        return Envelope::success(json, 201);
    });
}

ServiceReply OPMLRoutes::status(const ServiceRequest& request)
{
    const QString id = request.pathSegment(importIdSegment);
    // A write although the request is a GET, because settle changes items and may add feeds to
    // channels.
    return m_store.write([&](DemoState& state) {
        const auto found = state.imports.find(id);
        if (found == state.imports.end())
            return Envelope::success(QJsonValue());
        settle(found->second, state);
        return Envelope::success(found->second.toJson());
    });
}

ServiceReply OPMLRoutes::retry(const ServiceRequest& request)
{
    const QString id = request.pathSegment(importIdSegment);
    return m_store.write([&](DemoState& state) {
        const auto found = state.imports.find(id);
        if (found == state.imports.end())
            throw RequestError::notFound(QStringLiteral("There is no such import."));
        StoredImport& import = found->second;
        // Brings the current run up to date first, so that items which have failed by now are also
        // found by the loop below. When none can be retried, the start time is left as it is.
        settle(import, state);
        for (StoredImport::Item& item : import.items) {
            if (retryable(item)) {
                item.status = QStringLiteral("pending");
                item.error.reset();
                import.runStartedAt = QDateTime::currentDateTimeUtc();
            }
        }
        // Newly pending items are finished here at once when the work time is 0; otherwise they
        // wait for later requests.
        settle(import, state);
        return Envelope::success(import.toJson());
    });
}

void OPMLRoutes::settle(StoredImport& import, DemoState& state) const
{
    // No start time means no run is under way, and the statuses stay as they are until a retry
    // sets a new one.
    if (!import.runStartedAt)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 elapsed = import.runStartedAt->msecsTo(now);
    const qint64 work = m_settings.simulatedWorkMs();
    // With a work time of 0, an elapsed time of 0 already counts as finished, which skips the
    // division below.
    const bool finished = elapsed >= work;
    // The feeds are worked through in order, a share of them for each share of the work time,
    // so that status requests during the run see the import advance.
    std::vector<StoredImport::Item*> pending;
    // The pointers lead into import.items, so nothing may add or remove items until the settling
    // loop is done.
    for (StoredImport::Item& item : import.items) {
        if (item.status == QLatin1String("pending"))
            pending.push_back(&item);
    }
    // The share is taken of the items pending at this call and rounded down: with 10 pending and
    // 1000 of 4000 ms gone, 10 * 1000 / 4000 gives 2. Once finished, the whole list is taken, so
    // rounding leaves no item behind.
    const size_t due = finished ? pending.size() : static_cast<size_t>(static_cast<qint64>(pending.size()) * elapsed / work);
    for (size_t i = 0; i < due; ++i)
        settleItem(*pending[i], state, now);
    if (finished)
        import.runStartedAt.reset();
}

void OPMLRoutes::settleItem(StoredImport::Item& item, DemoState& state, const QDateTime& now) const
{
    // The channel may have been deleted since the import began, so it is looked up again for each
    // item.
    const bool channelExists = item.channelID && state.owns(*item.channelID);
    const auto problem = FeedAddress::problem(item.url);
    const auto failure = FeedAddress::fetchFailure(item.url);
    // The order decides which reason is reported: a malformed address counts as "invalid" even if
    // its channel is gone too, and a deleted channel hides a fetch failure.
    if (problem) {
        item.status = QStringLiteral("invalid");
        item.error = problem;
    } else if (!channelExists) {
        item.status = QStringLiteral("failed");
        item.error = QStringLiteral("channel_deleted");
    } else if (failure) {
        item.status = QStringLiteral("failed");
        item.error = failure;
    } else {
        const qint64 feedID = state.feedForUrl(item.url, item.title, item.isPrivate, now);
        const auto& held = state.channels.at(*item.channelID).feedIDs;
        // Must be worked out before addToChannel: held refers to the channel's own list, where the
        // feed would be found once added.
        const bool already = std::find(held.begin(), held.end(), feedID) != held.end();
        state.addToChannel(feedID, *item.channelID);
        item.status = already ? QStringLiteral("already_subscribed") : QStringLiteral("added");
    }
}
