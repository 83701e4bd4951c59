/*
 * Checks the whole body of a posted event first and touches the store only afterwards, so a
 * rejected event changes nothing.
 */
#include "EventRoutes.h"

#include "DemoStore.h"
#include "Envelope.h"
#include "JsonBody.h"
#include "ProtectedRouter.h"
#include "RequestError.h"

EventRoutes::EventRoutes(DemoStore& store)
    : m_store(store)
{
}

void EventRoutes::addTo(ProtectedRouter& router)
{
    router.add(QStringLiteral("POST"), QStringLiteral("/events"), [this](const ServiceRequest& request) { return track(request); });
}

ServiceReply EventRoutes::track(const ServiceRequest& request)
{
    const JsonBody body(request);
    const qint64 itemID = body.integer(QStringLiteral("item_id"));
    const QString type = body.text(QStringLiteral("event_type"));
    // The other members are only checked for their types.
    body.optionalInteger(QStringLiteral("channel_id"));
    body.optionalNumber(QStringLiteral("value"));
    // Metadata may be left out; when present, one value that is not a text rejects the whole
    // event.
    if (const auto metadata = body.optionalObject(QStringLiteral("metadata"))) {
        for (const QJsonValue& value : *metadata) {
            if (!value.isString())
                throw RequestError::badRequest(QStringLiteral("Every \"metadata\" value must be a text."));
        }
    }
    if (type.isEmpty())
        throw RequestError::badRequest(QStringLiteral("\"event_type\" must not be empty."));
    // Other types skip the write, and with it the store's change notification. An unknown article
    // is passed over without an error, yet observers are still notified.
    if (type == QLatin1String("detail_view")) {
        m_store.write([&](DemoState& state) {
            if (state.article(itemID))
                state.readArticleIDs.insert(itemID);
        });
    }
    // The event is acknowledged with 202 and null data, whether or not an article was marked.
    return Envelope::success(QJsonValue(), 202);
}
