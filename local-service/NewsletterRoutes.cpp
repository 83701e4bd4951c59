/*
 * Answers requests about the reader's newsletter address and the senders behind newsletter feeds.
 * Handlers work inside a read or write of the store and build their JSON there, while the
 * references to its records are valid. The three sender routes find their record through
 * requestedSender() and answer with the same json(), so a client sees the new state right after a
 * change.
 */
#include "NewsletterRoutes.h"

#include "DemoStore.h"
#include "Envelope.h"
#include "JsonBody.h"
#include "PathRecord.h"
#include "ProtectedRouter.h"
#include "RecordJson.h"
#include "RequestError.h"

namespace {
// "/api/v1/newsletters/feeds/{feed id}".
constexpr qsizetype senderFeedSegment = 4;

// A template, so that a read gets a const sender and a write one it can change. Segments count
// from 0: in "/api/v1/newsletters/feeds/7/block", "api" is 0, "feeds" is 3 and the id 7 is 4,
// whether or not an action follows it.
template <class State>
auto& requestedSender(State& state, const ServiceRequest& request)
{
    return PathRecord::in(state.senders, request, senderFeedSegment, QStringLiteral("There is no newsletter feed with that id."));
}
} // namespace

NewsletterRoutes::NewsletterRoutes(DemoStore& store)
    : m_store(store)
{
}

void NewsletterRoutes::addTo(ProtectedRouter& router)
{
    // These paths leave out "/api/v1", which the requests do carry; that is why the segment number
    // above counts it.
    router.add(QStringLiteral("GET"), QStringLiteral("/newsletters/address"), [this](const ServiceRequest&) { return address(); });
    router.add(QStringLiteral("GET"), QStringLiteral("/newsletters/feeds/*"), [this](const ServiceRequest& request) { return sender(request); });
    router.add(QStringLiteral("POST"), QStringLiteral("/newsletters/feeds/*/block"), [this](const ServiceRequest& request) { return block(request); });
    router.add(QStringLiteral("POST"), QStringLiteral("/newsletters/feeds/*/unsubscribe"), [this](const ServiceRequest& request) { return unsubscribe(request); });
}

QJsonObject NewsletterRoutes::json(const DemoState& state, const StoredSender& sender)
{
    QJsonObject unsubscribe { { QStringLiteral("method"), sender.unsubscribeMethod } };
    if (sender.unsubscribeUrl)
        unsubscribe.insert(QStringLiteral("url"), *sender.unsubscribeUrl);
    QJsonObject object {
        { QStringLiteral("feed_id"), sender.feedID },
        { QStringLiteral("from_name"), sender.fromName },
        { QStringLiteral("from_address"), sender.fromAddress },
        { QStringLiteral("issue_count"), sender.issueCount },
        { QStringLiteral("blocked"), sender.blocked },
        { QStringLiteral("unsubscribe"), unsubscribe },
    };
    // Taking the front issue's date relies on articlesOf() giving the newest first. Without issues
    // the member is left out.
    const auto issues = state.articlesOf({ sender.feedID });
    if (!issues.empty())
        object.insert(QStringLiteral("last_received_at"), RecordJson::date(issues.front()->publishedAt));
    // Left out while it has no value. After unsubscribe(), true means done and false means that
    // the person still has to finish.
    if (sender.completed)
        object.insert(QStringLiteral("completed"), *sender.completed);
    return object;
}

ServiceReply NewsletterRoutes::address() const
{
    return m_store.read([](const DemoState& state) {
        QJsonObject object { { QStringLiteral("address"), state.newsletterAddress } };
        // If the channel cannot be found, the answer holds the address alone.
        if (const StoredChannel* channel = state.channel(state.newsletterChannelID)) {
            object.insert(QStringLiteral("channel_id"), channel->id);
            object.insert(QStringLiteral("channel_slug"), channel->slug);
            object.insert(QStringLiteral("channel_name"), channel->name);
        }
        return Envelope::success(object);
    });
}

ServiceReply NewsletterRoutes::sender(const ServiceRequest& request) const
{
    return m_store.read([&](const DemoState& state) { return Envelope::success(json(state, requestedSender(state, request))); });
}

ServiceReply NewsletterRoutes::block(const ServiceRequest& request)
{
    // Read before the write begins, so a bad body changes nothing and gets its 400 even when the
    // feed id is unknown. False lifts a block.
    const bool blocked = JsonBody(request).boolean(QStringLiteral("blocked"));
    return m_store.write([&](DemoState& state) {
        StoredSender& sender = requestedSender(state, request);
        sender.blocked = blocked;
        return Envelope::success(json(state, sender));
    });
}

ServiceReply NewsletterRoutes::unsubscribe(const ServiceRequest& request)
{
    return m_store.write([&](DemoState& state) {
        StoredSender& sender = requestedSender(state, request);
        // Thrown before the first assignment, so a refused request leaves the sender as it was.
        if (sender.unsubscribeMethod == QLatin1String("none"))
            throw RequestError::unprocessable(QStringLiteral("This sender gives no way to unsubscribe."), QStringLiteral("no_unsubscribe"));
        // A one-click sender gives true, others false. Asking again sets the same values.
        sender.completed = sender.oneClick;
        // Leaving a newsletter also stops its new issues, whoever finishes the unsubscription.
        sender.blocked = true;
        return Envelope::success(json(state, sender));
    });
}
