/*
 * Answers the requests that list, find, check, add, order and remove the feeds of a person's
 * channels. addTo binds each HTTP method and path to a handler. A handler takes what it needs from
 * the query, path or body first, then works on the shared DemoState inside the store's read or
 * write callback. It refuses a request by throwing RequestError, from inside the callback too.
 * Handlers that change a channel check that the person owns it before they touch its list of feed
 * ids, and the order of that list is the channel's order.
 */
#include "FeedRoutes.h"

#include "DemoStore.h"
#include "Envelope.h"
#include "FeedAddress.h"
#include "JsonBody.h"
#include "ProtectedRouter.h"
#include "QueryParameters.h"
#include "RecordJson.h"
#include "Reorder.h"
#include "RequestError.h"

#include <QJsonArray>
#include <QUrl>
#include <algorithm>

namespace {
// "/api/v1/feeds/{id}/channels/{channel id}" and "/api/v1/feeds/{id}/move".
constexpr qsizetype feedSegment = 3;
// Segments count from zero after the leading slash: in "/api/v1/feeds/7/channels/2" segment 3 is
// "7" and segment 5 is "2".
constexpr qsizetype channelSegment = 5;

RequestError noSuchChannel()
{
    return RequestError::notFound(QStringLiteral("You have no channel with that id."));
}

// The texts of the import errors that an address check can give.
QString problemText(const QString& code)
{
    // Every code other than credentials_in_url falls back to the general text, so a new code from
    // FeedAddress needs a branch here to get its own wording.
    return code == QLatin1String("credentials_in_url") ? QStringLiteral("Links with passwords aren’t supported")
                                                        : QStringLiteral("Not a valid feed link");
}

// An address that names a feed file rather than a page.
bool looksLikeFeed(const QUrl& url)
{
    // Only the path counts, in lower case, so "/News.XML" matches whatever query follows it. The
    // slash in "/feed" keeps "/newsfeed" from matching, and "/feed/" has its own entry because
    // endsWith would miss it.
    const QString path = url.path().toLower();
    for (const char* ending : { ".xml", ".rss", ".atom", "/feed", "/rss", "/atom", "/feed/" }) {
        if (path.endsWith(QLatin1String(ending)))
            return true;
    }
    return false;
}

// A segment that is not an integer gives the same kind of answer as an unknown id, a not-found
// error, rather than a complaint about the format.
qint64 idInPath(const ServiceRequest& request, qsizetype segment)
{
    const auto id = request.pathInteger(segment);
    if (!id)
        throw RequestError::notFound(QStringLiteral("There is no such feed or channel."));
    return *id;
}
} // namespace

FeedRoutes::FeedRoutes(DemoStore& store)
    : m_store(store)
{
}

// The lambdas capture this, so the object must live for as long as the router can call them.
void FeedRoutes::addTo(ProtectedRouter& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/feeds"), [this](const ServiceRequest& request) { return list(request); });
    router.add(QStringLiteral("GET"), QStringLiteral("/feeds/available"), [this](const ServiceRequest& request) { return available(request); });
    router.add(QStringLiteral("GET"), QStringLiteral("/feeds/privacy-patterns"), [this](const ServiceRequest&) { return privacyPatterns(); });
    router.add(QStringLiteral("POST"), QStringLiteral("/feeds/validate"), [this](const ServiceRequest& request) { return validate(request); });
    // Both ways to add a feed share create; only the path's flag tells them apart.
    router.add(QStringLiteral("POST"), QStringLiteral("/feeds"), [this](const ServiceRequest& request) { return create(request, false); });
    router.add(QStringLiteral("POST"), QStringLiteral("/feeds/private"), [this](const ServiceRequest& request) { return create(request, true); });
    router.add(QStringLiteral("PUT"), QStringLiteral("/feeds/reorder"), [this](const ServiceRequest& request) { return reorder(request); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("/feeds/*/channels/*"), [this](const ServiceRequest& request) { return removeFromChannel(request); });
    router.add(QStringLiteral("POST"), QStringLiteral("/feeds/*/move"), [this](const ServiceRequest& request) { return move(request); });
}

ServiceReply FeedRoutes::list(const ServiceRequest& request) const
{
    // Without channel_id the reply covers all of the person's feeds.
    const auto channelID = QueryParameters(request).integer(QStringLiteral("channel_id"));
    return m_store.read([&](const DemoState& state) {
        const RecordJson json(state);
        QJsonArray feeds;
        if (channelID) {
            // Reading asks only for canRead, whereas the handlers that change a channel ask for
            // owns. The check also comes before at(), which throws its own exception for an
            // unknown id.
            if (!state.canRead(*channelID))
                throw RequestError::notFound(QStringLiteral("There is no such channel."));
            for (const qint64 id : state.channels.at(*channelID).feedIDs)
                feeds.append(json.feed(state.feeds.at(id), *channelID));
        } else {
            // A feed held by several channels is reported once, under the first of them. front()
            // relies on channelsHolding naming at least one channel for each id that userFeedIDs
            // gives.
            for (const qint64 id : state.userFeedIDs())
                feeds.append(json.feed(state.feeds.at(id), state.channelsHolding(id).front()));
        }
        return Envelope::success(feeds);
    });
}

ServiceReply FeedRoutes::available(const ServiceRequest& request) const
{
    const auto channelID = QueryParameters(request).integer(QStringLiteral("channel_id"));
    return m_store.read([&](const DemoState& state) {
        if (channelID && !state.owns(*channelID))
            throw noSuchChannel();
        // The catalogue: public feeds of public channels that the channel (or, without one,
        // every channel of the person) lacks.
        const std::vector<qint64> held = channelID ? state.channels.at(*channelID).feedIDs : state.userFeedIDs();
        // The entries point into state.feeds, so they are valid only inside this callback. The
        // second value is the public channel that offers the feed.
        std::vector<std::pair<const StoredFeed*, qint64>> offered;
        for (const auto& [id, channel] : state.channels) {
            if (!channel.isPublic)
                continue;
            for (const qint64 feedID : channel.feedIDs) {
                const StoredFeed& feed = state.feeds.at(feedID);
                // A feed that sits in several public channels is offered once, under the first of
                // those channels the loop meets.
                const bool listed = std::any_of(offered.begin(), offered.end(), [&](const auto& entry) { return entry.first->id == feedID; });
                const bool usable = !feed.isPrivate && !feed.isUnavailable && !feed.isNewsletter;
                if (usable && !listed && std::find(held.begin(), held.end(), feedID) == held.end())
                    offered.emplace_back(&feed, channel.id);
            }
        }
        // The loop gathers feeds channel by channel; sorting by title in the locale's order hides
        // that grouping from the reader.
        std::sort(offered.begin(), offered.end(), [](const auto& a, const auto& b) {
            return a.first->title.localeAwareCompare(b.first->title) < 0;
        });
        const RecordJson json(state);
        QJsonArray feeds;
        for (const auto& [feed, offeringChannel] : offered)
            feeds.append(json.feed(*feed, offeringChannel));
        return Envelope::success(feeds);
    });
}

ServiceReply FeedRoutes::privacyPatterns() const
{
    return m_store.read([](const DemoState& state) { return ServiceReply::json(200, state.privacyPatterns); });
}

ServiceReply FeedRoutes::validate(const ServiceRequest& request) const
{
    const JsonBody body(request);
    const QString url = body.text(QStringLiteral("url")).trimmed();
    const bool isPrivate = body.boolean(QStringLiteral("is_private"));
    return m_store.read([&](const DemoState& state) {
        // The verdict starts as not valid, and only the branches for a known feed or a feed-like
        // address turn that round. An address that fails is still a successful reply, since the
        // question was answered; the reason goes into "error".
        QJsonObject verdict { { QStringLiteral("is_valid"), false }, { QStringLiteral("is_private"), isPrivate } };
        if (const auto problem = FeedAddress::problem(url)) {
            verdict.insert(QStringLiteral("error"), problemText(*problem));
            return Envelope::success(verdict);
        }
        if (FeedAddress::fetchFailure(url)) {
            verdict.insert(QStringLiteral("error"), QStringLiteral("Couldn’t reach the site"));
            return Envelope::success(verdict);
        }
        const QUrl address(url);
        // The match is exact on the trimmed text. It comes before the look at the path, so a
        // stored feed is valid even when its address does not end like a feed's.
        const auto known = std::find_if(state.feeds.begin(), state.feeds.end(), [&](const auto& entry) { return entry.second.url == url; });
        if (known != state.feeds.end()) {
            const StoredFeed& feed = known->second;
            verdict.insert(QStringLiteral("is_valid"), true);
            verdict.insert(QStringLiteral("feed_type"), QStringLiteral("rss"));
            verdict.insert(QStringLiteral("favicon_url"), feed.faviconUrl);
            verdict.insert(QStringLiteral("feed_title"), feed.title);
            // A feed stored as private stays private in the verdict, even when the request did not
            // say so.
            verdict.insert(QStringLiteral("is_private"), isPrivate || feed.isPrivate);
        } else if (looksLikeFeed(address)) {
            verdict.insert(QStringLiteral("is_valid"), true);
            verdict.insert(QStringLiteral("feed_type"), address.path().endsWith(QLatin1String(".atom")) ? QStringLiteral("atom") : QStringLiteral("rss"));
            verdict.insert(QStringLiteral("feed_title"), address.host());
        } else {
            // A page: offer the feed its site would announce.
            QUrl feedUrl = address;
            // Path "/blog" and path "/blog/" both lead to "/blog/feed.xml". The verdict stays not
            // valid: the person has to pick the discovered feed, which is then an address of its
            // own.
            feedUrl.setPath(address.path().endsWith(QLatin1Char('/')) ? address.path() + QStringLiteral("feed.xml")
                                                                       : address.path() + QStringLiteral("/feed.xml"));
            verdict.insert(QStringLiteral("discovered_feeds"), QJsonArray { QJsonObject {
                { QStringLiteral("url"), feedUrl.toString() },
                { QStringLiteral("title"), address.host() },
                { QStringLiteral("type"), QStringLiteral("rss") },
            } });
        }
        return Envelope::success(verdict);
    });
}

ServiceReply FeedRoutes::create(const ServiceRequest& request, bool isPrivate)
{
    const JsonBody body(request);
    const QString title = body.text(QStringLiteral("title"));
    const QString url = body.text(QStringLiteral("url")).trimmed();
    const qint64 channelID = body.integer(QStringLiteral("channel_id"));
    // The flag repeats what the path says; it must be there, but the path decides.
    body.boolean(QStringLiteral("is_private"));
    // Checked before the write starts, so a malformed address never reaches the state. The code
    // goes along with the text for the client to act on.
    if (const auto problem = FeedAddress::problem(url))
        throw RequestError::unprocessable(problemText(*problem), *problem);
    return m_store.write([&](DemoState& state) {
        if (!state.owns(channelID))
            throw noSuchChannel();
        const qint64 feedID = state.feedForUrl(url, title, isPrivate, QDateTime::currentDateTimeUtc());
        const auto& held = state.channels.at(channelID).feedIDs;
        // This must be worked out before addToChannel: held refers to the live list, so afterwards
        // the feed would be found there and the reply could no longer tell a new entry (201) from
        // one the channel already had (200).
        const bool added = std::find(held.begin(), held.end(), feedID) == held.end();
        state.addToChannel(feedID, channelID);
        return Envelope::success(RecordJson(state).feed(state.feeds.at(feedID), channelID), added ? 201 : 200);
    });
}

ServiceReply FeedRoutes::reorder(const ServiceRequest& request)
{
    const JsonBody body(request);
    const qint64 channelID = body.integer(QStringLiteral("channel_id"));
    const std::vector<qint64> ids = body.integers(QStringLiteral("feed_ids"));
    m_store.write([&](DemoState& state) {
        if (!state.owns(channelID))
            throw noSuchChannel();
        // The stored list itself is handed over, so the new order takes effect in place.
        Reorder::apply(state.channel(channelID)->feedIDs, ids);
    });
    return Envelope::success(QJsonValue());
}

ServiceReply FeedRoutes::removeFromChannel(const ServiceRequest& request)
{
    const qint64 feedID = idInPath(request, feedSegment);
    const qint64 channelID = idInPath(request, channelSegment);
    m_store.write([&](DemoState& state) {
        // The order of the two tests matters: the channel pointer is followed only once ownership
        // is sure. std::erase returns how many ids it removed, so 0 means the feed was not in the
        // channel. Only the channel's list changes here; the feed's record in state.feeds stays.
        if (!state.owns(channelID) || std::erase(state.channel(channelID)->feedIDs, feedID) == 0)
            throw RequestError::notFound(QStringLiteral("The channel has no such feed."));
    });
    return Envelope::success(QJsonValue());
}

ServiceReply FeedRoutes::move(const ServiceRequest& request)
{
    const qint64 feedID = idInPath(request, feedSegment);
    const JsonBody body(request);
    const qint64 from = body.integer(QStringLiteral("from_channel_id"));
    const qint64 to = body.integer(QStringLiteral("to_channel_id"));
    m_store.write([&](DemoState& state) {
        // Both channels are checked before anything is removed, so a refused target leaves the
        // feed where it was.
        if (!state.owns(from) || !state.owns(to))
            throw noSuchChannel();
        // The feed must really be in the source channel; otherwise a move could add a feed to the
        // target that the source never held.
        if (std::erase(state.channel(from)->feedIDs, feedID) == 0)
            throw RequestError::notFound(QStringLiteral("The channel has no such feed."));
        state.addToChannel(feedID, to);
    });
    return Envelope::success(QJsonValue());
}
