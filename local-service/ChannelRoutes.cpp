/*
 * Serves the person's own and subscribed channels and a search over public ones. Input from the
 * path and body is checked before the store is entered, while checks that depend on ownership or
 * subscription run inside the write callback, ahead of the change they guard. Owned and subscribed
 * channels have separate order lists, and a subscription is an entry in the second. Subscribing
 * and unsubscribing must change that list and the channel's subscriber count together.
 */
#include "ChannelRoutes.h"

#include "DemoStore.h"
#include "Envelope.h"
#include "JsonBody.h"
#include "ProtectedRouter.h"
#include "QueryParameters.h"
#include "RecordJson.h"
#include "Reorder.h"
#include "RequestError.h"

#include <QJsonArray>
#include <algorithm>

namespace {
// "/api/v1/channels/{id}": the id's segment.
constexpr qsizetype channelIdSegment = 3;

// The editable part of a channel, as both create and update take it from the body.
struct ChannelFields {
    QString name;
    std::optional<QString> description;
    bool isPublic;
};

ChannelFields channelFields(const ServiceRequest& request)
{
    const JsonBody body(request);
    // Trimming comes before the empty test, so a name of blanks is refused and "  News " is stored
    // as "News".
    const QString name = body.text(QStringLiteral("name")).trimmed();
    if (name.isEmpty())
        throw RequestError::unprocessable(QStringLiteral("A channel needs a name."), QStringLiteral("name_required"));
    // A blank description becomes no value rather than an empty text. Since update copies the
    // field as it is, sending a blank one clears the earlier description.
    const QString description = body.text(QStringLiteral("description")).trimmed();
    return ChannelFields {
        .name = name,
        .description = description.isEmpty() ? std::nullopt : std::optional<QString>(description),
        .isPublic = body.boolean(QStringLiteral("is_public")),
    };
}

qint64 channelID(const ServiceRequest& request)
{
    // A path segment that yields no integer is answered like an unknown channel, not as a
    // malformed request.
    const auto id = request.pathInteger(channelIdSegment);
    if (!id)
        throw RequestError::notFound(QStringLiteral("There is no such channel."));
    return *id;
}
} // namespace

ChannelRoutes::ChannelRoutes(DemoStore& store)
    : m_store(store)
{
}

void ChannelRoutes::addTo(ProtectedRouter& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/channels"), [this](const ServiceRequest&) { return list(); });
    router.add(QStringLiteral("POST"), QStringLiteral("/channels"), [this](const ServiceRequest& request) { return create(request); });
    router.add(QStringLiteral("PUT"), QStringLiteral("/channels/reorder"), [this](const ServiceRequest& request) { return reorder(request); });
    router.add(QStringLiteral("GET"), QStringLiteral("/channels/search"), [this](const ServiceRequest& request) { return search(request); });
    router.add(QStringLiteral("PUT"), QStringLiteral("/channels/*"), [this](const ServiceRequest& request) { return update(request); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("/channels/*"), [this](const ServiceRequest& request) { return remove(request); });
    router.add(QStringLiteral("POST"), QStringLiteral("/channels/*/subscribe"), [this](const ServiceRequest& request) { return subscribe(request); });
}

ServiceReply ChannelRoutes::list() const
{
    return m_store.read([](const DemoState& state) {
        const RecordJson json(state);
        QJsonArray channels;
        // The reply follows the order of userChannelIDs. Each id there must have an entry in
        // channels, or at() throws.
        for (const qint64 id : state.userChannelIDs())
            channels.append(json.channel(state.channels.at(id)));
        return Envelope::success(channels);
    });
}

ServiceReply ChannelRoutes::create(const ServiceRequest& request)
{
    const ChannelFields fields = channelFields(request);
    // The reply is built inside the write, where the new channel can be read back from the state
    // by its id.
    return m_store.write([&](DemoState& state) {
        const qint64 id = state.createChannel(fields.name, fields.description, fields.isPublic, QDateTime::currentDateTimeUtc());
        return Envelope::success(RecordJson(state).channel(state.channels.at(id)), 201);
    });
}

ServiceReply ChannelRoutes::reorder(const ServiceRequest& request)
{
    const JsonBody body(request);
    const QString owned = QStringLiteral("owned_channel_ids");
    const QString subscribed = QStringLiteral("subscribed_channel_ids");
    // The two tests are equal when both keys are present or both are absent, and either case is
    // refused. Past this point exactly one list was sent, so isOwned alone tells which one.
    if (body.object().contains(owned) == body.object().contains(subscribed))
        throw RequestError::badRequest(QStringLiteral("Send either \"%1\" or \"%2\".").arg(owned, subscribed));
    const bool isOwned = body.object().contains(owned);
    const std::vector<qint64> ids = body.integers(isOwned ? owned : subscribed);
    m_store.write([&](DemoState& state) {
        // Only the list that was sent is reordered; the other keeps its order.
        Reorder::apply(isOwned ? state.ownedChannelOrder : state.subscribedChannelOrder, ids);
    });
    return Envelope::success(QJsonValue());
}

ServiceReply ChannelRoutes::search(const ServiceRequest& request) const
{
    // A missing "q" counts as an empty text. Every string contains the empty one, so such a search
    // returns all public channels.
    const QString query = QueryParameters(request).text(QStringLiteral("q")).value_or(QString()).trimmed();
    return m_store.read([&](const DemoState& state) {
        std::vector<const StoredChannel*> found;
        for (const auto& [id, channel] : state.channels) {
            const bool matches = channel.name.contains(query, Qt::CaseInsensitive)
                || channel.description.value_or(QString()).contains(query, Qt::CaseInsensitive)
                || channel.ownerUsername.contains(query, Qt::CaseInsensitive);
            // Private channels are left out even when they match, including the person's own.
            if (channel.isPublic && matches)
                found.push_back(&channel);
        }
        // Most subscribers first; channels with equal counts keep the order in which the state
        // lists them.
        std::stable_sort(found.begin(), found.end(), [](const StoredChannel* a, const StoredChannel* b) {
            return a->subscriberCount > b->subscriberCount;
        });
        const RecordJson json(state);
        QJsonArray results;
        for (const StoredChannel* channel : found)
            results.append(json.channelCard(*channel));
        return Envelope::success(results);
    });
}

ServiceReply ChannelRoutes::update(const ServiceRequest& request)
{
    const qint64 id = channelID(request);
    const ChannelFields fields = channelFields(request);
    return m_store.write([&](DemoState& state) {
        // Subscribing is not enough to edit: a channel the person only subscribes to gets the same
        // answer as an unknown id. The test also has to precede the lookup below, whose result is
        // dereferenced without a null check.
        if (!state.owns(id))
            throw RequestError::notFound(QStringLiteral("You have no channel with that id."));
        StoredChannel& channel = *state.channel(id);
        // All three fields are replaced, so this is a full update and not a merge with the old
        // values.
        channel.name = fields.name;
        channel.description = fields.description;
        channel.isPublic = fields.isPublic;
        return Envelope::success(RecordJson(state).channel(channel));
    });
}

ServiceReply ChannelRoutes::remove(const ServiceRequest& request)
{
    const qint64 id = channelID(request);
    m_store.write([&](DemoState& state) {
        // What deleting means depends on the person's relation to the channel. An owned one is
        // deleted itself, while a subscribed one stays and only loses this subscriber: a count of
        // 12 becomes 11. With neither relation nothing changes and the request fails.
        if (state.owns(id)) {
            state.deleteChannel(id);
        } else if (state.subscribes(id)) {
            std::erase(state.subscribedChannelOrder, id);
            --state.channel(id)->subscriberCount;
        } else {
            throw RequestError::notFound(QStringLiteral("You have no channel with that id."));
        }
    });
    return Envelope::success(QJsonValue());
}

ServiceReply ChannelRoutes::subscribe(const ServiceRequest& request)
{
    const qint64 id = channelID(request);
    m_store.write([&](DemoState& state) {
        // Readability is tested first, so an unreadable channel gets the same message as a
        // malformed id and nothing more is told about it.
        if (!state.canRead(id))
            throw RequestError::notFound(QStringLiteral("There is no such channel."));
        if (state.owns(id))
            throw RequestError::unprocessable(QStringLiteral("This is your own channel."), QStringLiteral("own_channel"));
        // Subscribing again succeeds without any change. Without this test a repeat would list the
        // channel twice and count the same person twice.
        if (!state.subscribes(id)) {
            state.subscribedChannelOrder.push_back(id);
            ++state.channel(id)->subscriberCount;
        }
    });
    return Envelope::success(QJsonValue());
}
