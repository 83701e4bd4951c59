/*
 * Maps the application's calls to HTTP requests on the service. A method builds a path, a query
 * and sometimes a body, and passes them to send when it wants a decoded result or to
 * sendWithoutResult when it does not. exchangeJSON encodes the body and calls perform, which
 * obtains a token, has attempt send the request and repeats it once with a renewed token after a
 * 401. OPML transfers call perform directly, because they need other content types or the answer's
 * headers. The client can be destroyed during a wait, so perform checks for that each time it
 * resumes.
 */
#include "Networking/APIClient.h"

#include "Auth/AuthStore.h"
#include "Networking/AuthStoreCredentials.h"
#include "Networking/NetworkTransport.h"
#include "Networking/PathSegmentError.h"
#include "Networking/SavedSearchBody.h"
#include "Networking/TransportError.h"
#include "Support/AppConfig.h"
#include "Support/DetachedTask.h"
#include "Support/URLPolicy.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>

namespace {

const QString jsonContentType = QStringLiteral("application/json");
// The article lists' page size, and the front page's.
const QString articlePageSize = QStringLiteral("25");
constexpr qint64 frontPageLimit = 48;

// Keeps an absent value absent, so that a missing filter is not mistaken for the id 0. The
// overload below is for values that are always there.
std::optional<QString> decimalText(std::optional<qint64> value)
{
    return value ? std::optional(QString::number(*value)) : std::nullopt;
}

QString decimalText(qint64 value)
{
    return QString::number(value);
}

// The body as UTF-8 text; "" when it is not valid UTF-8.
QString strictUTF8(const QByteArray& body)
{
    // Stateless makes a sequence cut off at the end count as an error. A decoder that keeps state
    // would wait for more bytes, and a body ending in a lone E2 would pass as valid.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The type must be QString, not auto: decode returns a lazy object, and the conversion that
    // sets the error flag runs only when it is turned into a string.
    const QString text = decoder.decode(body);
    return decoder.hasError() ? QString() : text;
}

// Appends each UTF-8 byte of the code point as "%" and two uppercase hex digits: "/" gives %2F and
// the euro sign gives %E2%82%AC. The padding matters for bytes below 16, where a line feed must
// give %0A and not %A.
void appendPercentEncoded(QString& result, char32_t codePoint)
{
    const QByteArray utf8 = QString::fromUcs4(&codePoint, 1).toUtf8();
    // Where char is signed, a byte such as 0xE2 is negative; the cast to quint8 keeps its text at
    // two hex digits without a minus sign.
    for (const char byte : utf8)
        result += QLatin1Char('%') + QString::number(quint8(byte), 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// `collection` and one item's path segment, then `action` when given.
QString itemPath(const QString& collection, const QString& segment, const QString& action = QString())
{
    // Nothing is encoded here, so `segment` must already be a finished path segment. The account
    // id "a/b" with the action "sync" arrives as "a%2Fb" and gives
    // "/connected-accounts/a%2Fb/sync".
    QString path = collection + segment;
    if (!action.isEmpty())
        path += QLatin1Char('/') + action;
    return path;
}

// "/connected-accounts/" and the account's id as one segment, then `action` when given.
QString accountPath(const QString& id, const QString& action = QString())
{
    return itemPath(QStringLiteral("/connected-accounts/"), APIClient::pathID(id), action);
}

// "/highlights/" and the highlight's key: its slug as one segment, or its decimal id for a
// highlight without one. An empty slug would address the collection itself.
QString highlightPath(const Highlight& highlight)
{
    if (highlight.slug && !highlight.slug->isEmpty())
        return QStringLiteral("/highlights/") + APIClient::pathID(*highlight.slug);
    // Reached without a usable slug, so the id has to identify the highlight: 42 gives
    // "/highlights/42", while 0 or a negative id throws before a request is made.
    if (highlight.id <= 0)
        throw PathSegmentError(QString::number(highlight.id));
    return QStringLiteral("/highlights/") + decimalText(highlight.id);
}

// "/opml/imports/" and the import's id as one segment, then `action` when given.
QString importPath(const QString& id, const QString& action = QString())
{
    return itemPath(QStringLiteral("/opml/imports/"), APIClient::pathID(id), action);
}

// Decimal digits need no encoding, so the id skips pathID: feed 7 with the action "block" gives
// "/newsletters/feeds/7/block".
QString newsletterPath(qint64 feedID, const QString& action = QString())
{
    return itemPath(QStringLiteral("/newsletters/feeds/"), decimalText(feedID), action);
}

// Shared by createChannel and updateChannel. An update therefore sends all three fields, and its
// caller must pass the current value of those it does not mean to change.
struct CreateChannelBody {
    QString name;
    QString description;
    bool is_public = false;

    void encode(JSONObjectWriter& json) const
    {
        json.add(QStringLiteral("name"), name);
        json.add(QStringLiteral("description"), description);
        json.add(QStringLiteral("is_public"), is_public);
    }
};

struct ReorderFeedsBody {
    qint64 channel_id = 0;
    std::vector<qint64> feed_ids;

    void encode(JSONObjectWriter& json) const
    {
        json.add(QStringLiteral("channel_id"), channel_id);
        json.addArray(QStringLiteral("feed_ids"), feed_ids);
    }
};

struct MoveFeedBody {
    qint64 from_channel_id = 0;
    qint64 to_channel_id = 0;

    void encode(JSONObjectWriter& json) const
    {
        json.add(QStringLiteral("from_channel_id"), from_channel_id);
        json.add(QStringLiteral("to_channel_id"), to_channel_id);
    }
};

// The privacy flag travels in the body as well as in the path that createFeed picks, so both have
// to come from the same argument.
struct CreateFeedBody {
    QString title;
    QString url;
    qint64 channel_id = 0;
    bool is_private = false;

    void encode(JSONObjectWriter& json) const
    {
        json.add(QStringLiteral("title"), title);
        json.add(QStringLiteral("url"), url);
        json.add(QStringLiteral("channel_id"), channel_id);
        json.add(QStringLiteral("is_private"), is_private);
    }
};

struct TrackEventBody {
    qint64 item_id = 0;
    std::optional<qint64> channel_id;
    QString event_type;
    std::optional<double> value;
    std::optional<std::map<QString, QString>> metadata;

    void encode(JSONObjectWriter& json) const
    {
        json.add(QStringLiteral("item_id"), item_id);
        json.addOptional(QStringLiteral("channel_id"), channel_id);
        json.add(QStringLiteral("event_type"), event_type);
        // A value that is not a finite number has no JSON form: the encoder refuses it and the
        // event is dropped, rather than sent as if it had no value.
        json.addOptional(QStringLiteral("value"), value);
        // An absent map leaves the key out, while an empty one still writes it. std::map iterates
        // in key order, so equal metadata is written in the same order whatever the order of
        // insertion.
        if (metadata) {
            JSONObjectWriter entries;
            for (const auto& [key, text] : *metadata)
                entries.add(key, text);
            json.add(QStringLiteral("metadata"), entries);
        }
    }
};

struct ValidateBody {
    QString url;
    bool is_private = false;

    void encode(JSONObjectWriter& json) const
    {
        json.add(QStringLiteral("url"), url);
        json.add(QStringLiteral("is_private"), is_private);
    }
};

} // namespace

APIClient::ReaderContent APIClient::ReaderContent::decode(const JSONObjectReader& json)
{
    return { json.string(QStringLiteral("content")), json.optionalString(QStringLiteral("title")),
        json.optionalString(QStringLiteral("byline")) };
}

APIClient& APIClient::shared()
{
    // Created on the first call and never deleted, so requests still running at exit do not meet a
    // destroyed client. The base address is handed over as a function, not as a value, and is
    // asked for again on each attempt.
    static APIClient* client = new APIClient(std::make_unique<NetworkTransport>(),
        std::make_unique<AuthStoreCredentials>(AuthStore::shared()), &AppConfig::apiBaseURL);
    return *client;
}

QThreadPool& APIClient::decodingPool()
{
    // Kept for the life of the process, like the shared client: an answer may still be
    // decoding while statics are torn down.
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        // One thread means that work on this pool runs one piece at a time, in the background of
        // its callers; a large answer delays the ones queued behind it.
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

// Takes ownership of the transport and the credentials. `baseURL` is kept as a callable and must
// stay callable for as long as requests are made.
APIClient::APIClient(std::unique_ptr<APITransport> transport, std::unique_ptr<APICredentials> credentials,
    BaseURLSource baseURL, QObject* parent)
    : QObject(parent)
    , m_transport(std::move(transport))
    , m_credentials(std::move(credentials))
    , m_baseURL(std::move(baseURL))
{
}

APIClient::~APIClient() = default;

// Encodes `id` so that it stays one path segment. Letters, numbers, marks of any script and "-"
// are kept, and everything else is percent-encoded: "a/b c" becomes "a%2Fb%20c" and "v1.2" becomes
// "v1%2E2". Without this, a slash in an id would address a different resource.
QString APIClient::pathID(const QString& id)
{
    // An empty id would leave the path pointing at the collection, and "." or ".." would be
    // resolved as a step within the path instead of naming an item. These are refused, since no
    // item could be addressed by them.
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw PathSegmentError(id);
    QString result;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const QChar unit = id.at(i);
        char32_t codePoint = unit.unicode();
        // Characters beyond U+FFFF take two UTF-16 units and must be encoded as one code point:
        // the pair for U+1F600 becomes %F0%9F%98%80. The extra step of `i` skips the second half,
        // which would otherwise be refused as a stray surrogate.
        if (unit.isHighSurrogate() && i + 1 < id.size() && id.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(unit, id.at(i + 1));
            ++i;
        } else if (unit.isSurrogate()) {
            // Half a pair has no UTF-8 form. Encoding it would put a replacement character in its
            // place, and the path would name another item.
            throw PathSegmentError(id);
        }
        if (QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint) || codePoint == U'-')
            result += QString::fromUcs4(&codePoint, 1);
        else
            appendPercentEncoded(result, codePoint);
    }
    return result;
}

// The request pattern

QCoro::Task<HTTPTransfer> APIClient::attempt(APIRequest request, QString token, CancellationToken cancellation)
{
    // Checked before anything is built, so a request cancelled while its token was being fetched
    // is not sent.
    cancellation.throwIfCancelled();
    // Read anew for each attempt, so the retry after a 401 follows an address changed in the
    // meantime and passes the same transport check below.
    const QUrl baseURL = m_baseURL();
    // The token and the identity headers travel only under transport security, or on this
    // machine.
    if (!URLPolicy::isSecureOrLoopback(baseURL))
        throw APIError::transport(QStringLiteral("The service address must use https."));
    const QNetworkRequest networkRequest = request.networkRequest(baseURL, token, m_credentials->identity());
    // An absent body is sent as empty bytes. The lines after this wait use only parameters and
    // locals; whether the client still exists is checked by perform.
    HTTPTransfer transfer = co_await m_transport->send(networkRequest, request.method, request.body.value_or(QByteArray()),
        cancellation);
    // This comes before the transport check so that a request aborted by cancellation is reported
    // as cancelled and not as a network failure.
    cancellation.throwIfCancelled();
    // Only an exchange that brought no HTTP answer fails here. A status such as 404 or 500 is
    // returned, because perform must see a 401 before it decides what counts as an error.
    if (!transfer.isHTTP())
        throw APIError::transport(transfer.transportErrorText);
    co_return transfer;
}

QCoro::Task<std::optional<QString>> APIClient::credential(QCoro::Task<std::optional<QString>> asked)
{
    try {
        // The wait has to happen inside the try, as a failing token exchange throws when it is
        // awaited. Other exception types pass through unchanged, and so does an empty result,
        // which perform interprets.
        co_return co_await std::move(asked);
    } catch (const TransportError& error) {
        // The session goes on; this request fails as if its own exchange had.
        throw APIError::transport(error.message());
    }
}

// Runs one authorized exchange: get a token, send, and on a 401 renew the token and send once
// more. It returns only successful answers; the rest leaves as an exception, so callers need not
// look at the status.
QCoro::Task<HTTPTransfer> APIClient::perform(APIRequest request, CancellationToken cancellation)
{
    // The coroutine can resume after the client was deleted, and `this` would then dangle. The
    // pointer is tested after each wait and before the next use of a member, and a vanished client
    // ends the request as cancelled.
    QPointer<APIClient> self(this);
    const std::optional<QString> token = co_await credential(m_credentials->validAccessToken());
    if (!self)
        throw CancelledError();
    // No token means nobody is signed in; nothing has been sent at this point.
    if (!token)
        throw APIError::notSignedIn();

    // The request is copied and not moved, because a 401 needs the same method, path and body a
    // second time.
    HTTPTransfer transfer = co_await attempt(request, *token, cancellation);
    if (!self)
        throw CancelledError();
    if (transfer.status == 401) {
        // The rejected token is passed along so that the credentials know which one failed; they
        // may already hold a newer one from another request that met the same 401.
        const std::optional<QString> renewed = co_await credential(m_credentials->tokenAfterRejection(*token));
        if (!self)
            throw CancelledError();
        // No renewed token could be had, which is told apart from the case below, where a fresh
        // token was issued and the service refused that one too.
        if (!renewed)
            throw APIError::unauthorized();
        transfer = co_await attempt(request, *renewed, cancellation);
        if (!self)
            throw CancelledError();
        // The second 401 ends the attempt. Renewing again here could loop for as long as the
        // service keeps refusing.
        if (transfer.status == 401)
            throw APIError::tokenRejected();
    }
    // Judges the first answer or, after a renewal, the second. The error carries the body as text,
    // or an empty text when the body is not valid UTF-8.
    if (!transfer.isSuccess())
        throw APIError::http(transfer.status, strictUTF8(transfer.body));
    co_return transfer;
}

QCoro::Task<QByteArray> APIClient::exchangeJSON(QByteArray method, QString path, APIQuery query,
    std::optional<AnyEncodable> body, CancellationToken cancellation)
{
    std::optional<QByteArray> bodyData;
    // Encoded before a token is asked for, so a body that cannot be encoded fails without any
    // network traffic.
    if (body)
        bodyData = body->encoded();
    // Built apart from the call: a braced temporary passed straight to a coroutine is
    // destroyed twice by GCC 12.
    APIRequest request { std::move(method), std::move(path), std::move(query), std::move(bodyData), jsonContentType };
    // The body is handed back undecoded; whether it is wrapped in an envelope is left to the
    // caller.
    const HTTPTransfer transfer = co_await perform(std::move(request), std::move(cancellation));
    co_return transfer.body;
}

QCoro::Task<void> APIClient::sendWithoutResult(QByteArray method, QString path, APIQuery query,
    std::optional<AnyEncodable> body)
{
    // The answer's body is dropped unread, so its form does not matter, but a failed request still
    // throws to the caller.
    co_await exchangeJSON(std::move(method), std::move(path), std::move(query), std::move(body));
}

// Profile, channels and feeds

QCoro::Task<UserProfile> APIClient::profile()
{
    co_return co_await send<UserProfile>("GET", QStringLiteral("/user"));
}

QCoro::Task<std::vector<Channel>> APIClient::channels()
{
    // Decoded as an optional list, so a null in place of the list means no channels and is not a
    // decoding error. availableFeeds and searchChannels treat their answers the same way.
    auto list = co_await send<std::optional<std::vector<Channel>>>("GET", QStringLiteral("/channels"));
    co_return list.value_or(std::vector<Channel>());
}

QCoro::Task<void> APIClient::reorderChannels(std::vector<qint64> ids, bool owned)
{
    // Owned and subscribed channels are ordered separately, and the key tells the service which
    // list is meant: the ids 3, 1 with `owned` set are sent as "owned_channel_ids" with 3 first.
    const QString key = owned ? QStringLiteral("owned_channel_ids") : QStringLiteral("subscribed_channel_ids");
    co_await sendWithoutResult("PUT", QStringLiteral("/channels/reorder"), {}, AnyEncodable::member(key, std::move(ids)));
}

QCoro::Task<void> APIClient::reorderFeeds(std::vector<qint64> ids, qint64 channelID)
{
    ReorderFeedsBody body { channelID, std::move(ids) };
    co_await sendWithoutResult("PUT", QStringLiteral("/feeds/reorder"), {}, std::move(body));
}

QCoro::Task<Channel> APIClient::createChannel(QString name, QString description, bool isPublic)
{
    CreateChannelBody body { std::move(name), std::move(description), isPublic };
    co_return co_await send<Channel>("POST", QStringLiteral("/channels"), {}, std::move(body));
}

QCoro::Task<void> APIClient::updateChannel(qint64 id, QString name, QString description, bool isPublic)
{
    CreateChannelBody body { std::move(name), std::move(description), isPublic };
    co_await sendWithoutResult("PUT", QStringLiteral("/channels/") + decimalText(id), {}, std::move(body));
}

QCoro::Task<void> APIClient::deleteChannel(qint64 id)
{
    co_await sendWithoutResult("DELETE", QStringLiteral("/channels/") + decimalText(id));
}

QCoro::Task<std::vector<Feed>> APIClient::feeds(std::optional<qint64> channelID)
{
    // Without a channel the item has no value, and the request is not narrowed to one channel.
    const APIQuery query { { QStringLiteral("channel_id"), decimalText(channelID) } };
    co_return co_await send<std::vector<Feed>>("GET", QStringLiteral("/feeds"), query);
}

QCoro::Task<std::vector<Feed>> APIClient::availableFeeds(std::optional<qint64> channelID)
{
    const APIQuery query { { QStringLiteral("channel_id"), decimalText(channelID) } };
    auto list = co_await send<std::optional<std::vector<Feed>>>("GET", QStringLiteral("/feeds/available"), query);
    co_return list.value_or(std::vector<Feed>());
}

QCoro::Task<FeedPrivacyPatterns> APIClient::feedPrivacyPatterns()
{
    // The one answer that comes without the envelope.
    const QByteArray answer = co_await exchangeJSON("GET", QStringLiteral("/feeds/privacy-patterns"), {}, std::nullopt);
    co_return decoded<FeedPrivacyPatterns>(answer);
}

QCoro::Task<std::vector<ChannelSearchResult>> APIClient::searchChannels(QString query)
{
    const APIQuery items { { QStringLiteral("q"), std::move(query) } };
    auto list = co_await send<std::optional<std::vector<ChannelSearchResult>>>("GET", QStringLiteral("/channels/search"), items);
    co_return list.value_or(std::vector<ChannelSearchResult>());
}

QCoro::Task<void> APIClient::subscribeChannel(qint64 id)
{
    co_await sendWithoutResult("POST", QStringLiteral("/channels/%1/subscribe").arg(id));
}

QCoro::Task<FeedValidation> APIClient::validateFeed(QString url, bool isPrivate)
{
    ValidateBody body { std::move(url), isPrivate };
    co_return co_await send<FeedValidation>("POST", QStringLiteral("/feeds/validate"), {}, std::move(body));
}

QCoro::Task<Feed> APIClient::createFeed(QString title, QString url, qint64 channelID, bool isPrivate)
{
    CreateFeedBody body { std::move(title), std::move(url), channelID, isPrivate };
    // Chosen before the wait: GCC 12 destroys a conditional's temporary inside a wait twice.
    const QString path = isPrivate ? QStringLiteral("/feeds/private") : QStringLiteral("/feeds");
    co_return co_await send<Feed>("POST", path, {}, std::move(body));
}

QCoro::Task<void> APIClient::removeFeed(qint64 feedID, qint64 channelID)
{
    // Removes the feed from one channel: feed 7 and channel 3 give "/feeds/7/channels/3". Chaining
    // arg is fine here because the first number inserts only digits and no new "%" marker.
    co_await sendWithoutResult("DELETE", QStringLiteral("/feeds/%1/channels/%2").arg(feedID).arg(channelID));
}

QCoro::Task<void> APIClient::moveFeed(qint64 feedID, qint64 from, qint64 to)
{
    MoveFeedBody body { from, to };
    co_await sendWithoutResult("POST", QStringLiteral("/feeds/%1/move").arg(feedID), {}, std::move(body));
}

// Articles and the reader

QCoro::Task<FeedItemsPage> APIClient::posts(SidebarSelection selection, std::optional<QString> cursor)
{
    // The front page and saved searches have endpoints of their own and return early. `cursor` is
    // moved inside these branches, which is sound only because each of them leaves the function.
    if (selection.as<SidebarSelection::FrontPage>())
        co_return co_await frontPage(frontPageLimit, std::move(cursor));
    if (const auto* search = selection.as<SidebarSelection::SavedSearch>())
        co_return co_await savedSearchItems(search->id, search->feedID, std::move(cursor));

    // The selection decides the filters: a channel sets the first, a feed sets both, and the
    // latest articles leave both absent, so that list is not narrowed at all.
    std::optional<qint64> channelID;
    std::optional<qint64> feedID;
    if (const auto* channel = selection.as<SidebarSelection::Channel>()) {
        channelID = channel->id;
    } else if (const auto* feed = selection.as<SidebarSelection::Feed>()) {
        channelID = feed->channelID;
        feedID = feed->feedID;
    } else if (!selection.as<SidebarSelection::Latest>()) {
        // Bookmarks and highlights are listed by their own screens.
        throw CancelledError();
    }
    const APIQuery query {
        { QStringLiteral("channel_id"), decimalText(channelID) },
        { QStringLiteral("feed_id"), decimalText(feedID) },
        { QStringLiteral("cursor"), std::move(cursor) },
        // The navigation mode of the same endpoint; never sent from here.
        { QStringLiteral("around_id"), std::nullopt },
        { QStringLiteral("direction"), std::nullopt },
        { QStringLiteral("limit"), articlePageSize },
        { QStringLiteral("include_total"), QStringLiteral("false") },
    };
    co_return co_await send<FeedItemsPage>("GET", QStringLiteral("/feed-items"), query);
}

QCoro::Task<APIClient::ReaderContent> APIClient::readerContent(qint64 itemID)
{
    const APIQuery query { { QStringLiteral("item_id"), decimalText(itemID) } };
    co_return co_await send<ReaderContent>("GET", QStringLiteral("/feed-item/reader-content"), query);
}

QCoro::Task<FeedItemsPage> APIClient::frontPage(qint64 limit, std::optional<QString> cursor)
{
    const APIQuery query { { QStringLiteral("limit"), decimalText(limit) }, { QStringLiteral("cursor"), std::move(cursor) } };
    co_return co_await send<FeedItemsPage>("GET", QStringLiteral("/front-page"), query);
}

QCoro::Task<ArticleSearchPage> APIClient::searchArticles(QString query, qint64 page, ArticleSearchFilters filters)
{
    // The current time is passed in UTC and taken on each call, so every page of a search is built
    // with its own time.
    const APIQuery items = filters.parameters(query, page, QDateTime::currentDateTimeUtc());
    co_return co_await send<ArticleSearchPage>("GET", QStringLiteral("/search"), items);
}

QCoro::Task<FeedItem> APIClient::feedItem(qint64 id)
{
    const APIQuery query { { QStringLiteral("item_id"), decimalText(id) } };
    co_return co_await send<FeedItem>("GET", QStringLiteral("/feed-item"), query);
}

QCoro::Task<ReaderBoilerplate> APIClient::readerBoilerplate(qint64 itemID)
{
    // The path ends in "reader-context", which differs by little from the "reader-content" used by
    // readerContent; the two answers have different types and cannot be exchanged.
    const APIQuery query { { QStringLiteral("item_id"), decimalText(itemID) } };
    co_return co_await send<ReaderBoilerplate>("GET", QStringLiteral("/feed-item/reader-context"), query);
}

QCoro::Task<RefreshResult> APIClient::refreshFeeds(std::optional<qint64> channelID, CancellationToken cancellation)
{
    // The channel goes into the query although this is a POST. The body is passed explicitly as
    // absent below only to reach the cancellation parameter after it.
    const APIQuery query { { QStringLiteral("channel_id"), decimalText(channelID) } };
    co_return co_await send<RefreshResult>("POST", QStringLiteral("/feeds/refresh"), query, std::nullopt,
        std::move(cancellation));
}

// Saved searches

QCoro::Task<SavedSearchList> APIClient::savedSearches()
{
    co_return co_await send<SavedSearchList>("GET", QStringLiteral("/saved-searches"));
}

QCoro::Task<SavedSearch> APIClient::createSavedSearch(QString query, ArticleSearchFilters filters)
{
    co_return co_await send<SavedSearch>("POST", QStringLiteral("/saved-searches"), {},
        SavedSearchBody::make(query, filters));
}

QCoro::Task<SavedSearch> APIClient::updateSavedSearch(qint64 id, QString query)
{
    // Only the query text is sent. The filters given to createSavedSearch are not part of this
    // request.
    co_return co_await send<SavedSearch>("PUT", QStringLiteral("/saved-searches/") + decimalText(id), {},
        AnyEncodable::member(QStringLiteral("query"), std::move(query)));
}

QCoro::Task<void> APIClient::deleteSavedSearch(qint64 id)
{
    co_await sendWithoutResult("DELETE", QStringLiteral("/saved-searches/") + decimalText(id));
}

QCoro::Task<void> APIClient::reorderSavedSearches(std::vector<qint64> ids)
{
    co_await sendWithoutResult("PUT", QStringLiteral("/saved-searches/reorder"), {},
        AnyEncodable::member(QStringLiteral("ids"), std::move(ids)));
}

QCoro::Task<FeedItemsPage> APIClient::savedSearchItems(qint64 id, std::optional<qint64> feedID, std::optional<QString> cursor)
{
    // This endpoint counts pages, so the cursor is used as a page number: no cursor asks for page
    // 1, and a cursor of "3" asks for page 3. The format makes the answer decodable as the same
    // page type the other article lists use.
    const APIQuery query {
        { QStringLiteral("format"), QStringLiteral("feed_items") },
        { QStringLiteral("page"), cursor.value_or(QStringLiteral("1")) },
        { QStringLiteral("feed"), decimalText(feedID) },
    };
    co_return co_await send<FeedItemsPage>("GET", QStringLiteral("/saved-searches/%1/items").arg(id), query);
}

QCoro::Task<std::vector<SavedSearchFeed>> APIClient::savedSearchFeeds(qint64 id)
{
    co_return co_await send<std::vector<SavedSearchFeed>>("GET", QStringLiteral("/saved-searches/%1/feeds").arg(id));
}

QCoro::Task<void> APIClient::markSavedSearchViewed(qint64 id)
{
    co_await sendWithoutResult("POST", QStringLiteral("/saved-searches/%1/viewed").arg(id));
}

// Bookmarks

QCoro::Task<BookmarksPage> APIClient::bookmarks(std::optional<qint64> before, std::optional<QString> site)
{
    const APIQuery query { { QStringLiteral("before"), decimalText(before) }, { QStringLiteral("site"), std::move(site) } };
    co_return co_await send<BookmarksPage>("GET", QStringLiteral("/bookmarks"), query);
}

QCoro::Task<BookmarksPage> APIClient::relatedBookmarks(QString slug, QString section, std::optional<qint64> before)
{
    // The limit is settled first because `section` is moved into the query below and would then be
    // unusable for the comparison. The section "site" gets 5 entries, any other gets 20.
    const QString limit = section == QLatin1String("site") ? QStringLiteral("5") : QStringLiteral("20");
    const APIQuery query {
        { QStringLiteral("related_to"), std::move(slug) },
        { QStringLiteral("section"), std::move(section) },
        { QStringLiteral("before"), decimalText(before) },
        { QStringLiteral("limit"), limit },
    };
    co_return co_await send<BookmarksPage>("GET", QStringLiteral("/bookmarks"), query);
}

QCoro::Task<std::vector<BookmarkSite>> APIClient::bookmarkSites()
{
    co_return co_await send<std::vector<BookmarkSite>>("GET", QStringLiteral("/bookmarks/sites"));
}

QCoro::Task<Bookmark> APIClient::bookmark(QString slug)
{
    co_return co_await send<Bookmark>("GET", QStringLiteral("/bookmarks/") + pathID(slug));
}

QCoro::Task<void> APIClient::deleteBookmark(QString slug)
{
    // pathID refuses an empty slug, so this cannot turn into a DELETE on "/bookmarks/" itself.
    co_await sendWithoutResult("DELETE", QStringLiteral("/bookmarks/") + pathID(slug));
}

QCoro::Task<void> APIClient::markBookmarkRead(QString slug)
{
    // Sends just this one field, and always as true; the method offers no way to mark a bookmark
    // unread.
    co_await sendWithoutResult("PATCH", QStringLiteral("/bookmarks/") + pathID(slug), {},
        AnyEncodable::member(QStringLiteral("is_read"), true));
}

// Highlights

QCoro::Task<HighlightsPage> APIClient::highlights(std::optional<qint64> itemID, std::optional<QString> bookmarkSlug,
    std::optional<QString> feedSlug, std::optional<qint64> before, std::optional<qint64> relatedTo)
{
    // A bookmark's highlights are found by its slug alone.
    if (bookmarkSlug)
        itemID.reset();
    const APIQuery query {
        { QStringLiteral("item_id"), decimalText(itemID) },
        { QStringLiteral("bookmark_slug"), std::move(bookmarkSlug) },
        { QStringLiteral("feed_slug"), std::move(feedSlug) },
        { QStringLiteral("before"), decimalText(before) },
        { QStringLiteral("related_to"), decimalText(relatedTo) },
    };
    co_return co_await send<HighlightsPage>("GET", QStringLiteral("/highlights"), query);
}

QCoro::Task<std::vector<HighlightFeed>> APIClient::highlightFeeds()
{
    co_return co_await send<std::vector<HighlightFeed>>("GET", QStringLiteral("/highlights/feeds"));
}

QCoro::Task<CreatedHighlight> APIClient::createHighlight(CreateHighlight highlight)
{
    co_return co_await send<CreatedHighlight>("POST", QStringLiteral("/highlights"), {}, std::move(highlight));
}

QCoro::Task<void> APIClient::updateHighlight(Highlight highlight, QString note)
{
    co_await sendWithoutResult("PATCH", highlightPath(highlight), {}, AnyEncodable::member(QStringLiteral("note"), std::move(note)));
}

QCoro::Task<void> APIClient::deleteHighlight(Highlight highlight)
{
    co_await sendWithoutResult("DELETE", highlightPath(highlight));
}

// OPML

QCoro::Task<OPMLExport> APIClient::exportOPML(bool includePrivate)
{
    // When private feeds are not wanted the parameter has no value, in place of an explicit
    // "false".
    const APIQuery query { { QStringLiteral("include_private"),
        includePrivate ? std::optional<QString>(QStringLiteral("true")) : std::nullopt } };
    // Goes to perform directly because the Content-Disposition header is needed below, and
    // exchangeJSON returns only the body.
    APIRequest request { "GET", QStringLiteral("/opml/export"), query, std::nullopt, jsonContentType };
    const HTTPTransfer transfer = co_await perform(std::move(request));
    co_return OPMLExport::read(transfer.body, transfer.header("Content-Disposition"), QDateTime::currentDateTimeUtc());
}

QCoro::Task<QByteArray> APIClient::uploadOPML(QString path, OPMLUpload upload, std::optional<QByteArray> plan)
{
    // The header and the body must name the same boundary, or the service could not split the
    // parts. Both are taken from the one `upload` object.
    const QString contentType = QStringLiteral("multipart/form-data; boundary=") + upload.boundary;
    APIRequest request { "POST", std::move(path), {}, upload.multipartBody(plan), contentType };
    // The raw answer is returned because the two callers unwrap it differently: previewOPML awaits
    // envelopeData, while startOPMLImport decodes in place.
    const HTTPTransfer transfer = co_await perform(std::move(request));
    co_return transfer.body;
}

QCoro::Task<OPMLPreview> APIClient::previewOPML(OPMLUpload upload)
{
    // A file of many thousand feeds is previewed in an answer of several megabytes.
    co_return co_await envelopeData<OPMLPreview>(
        co_await uploadOPML(QStringLiteral("/opml/preview"), std::move(upload), std::nullopt));
}

QCoro::Task<OPMLImportStatus> APIClient::startOPMLImport(OPMLUpload upload, OPMLImportPlan plan)
{
    // The plan is encoded before the upload starts, so a plan that cannot be encoded costs no
    // transfer. It then travels in the same multipart body as the file.
    std::optional<QByteArray> planJSON = AnyEncodable(std::move(plan)).encoded();
    const QByteArray answer = co_await uploadOPML(QStringLiteral("/opml/imports"), std::move(upload), std::move(planJSON));
    co_return decoded<APIEnvelope<OPMLImportStatus>>(answer).data;
}

QCoro::Task<std::optional<OPMLImportStatus>> APIClient::opmlImportStatus(QString id)
{
    // An optional result lets the service answer with null, which reaches the caller as an empty
    // value and not as an error.
    co_return co_await send<std::optional<OPMLImportStatus>>("GET", importPath(id));
}

QCoro::Task<OPMLImportStatus> APIClient::retryOPMLImport(QString id)
{
    co_return co_await send<OPMLImportStatus>("POST", importPath(id, QStringLiteral("retry")));
}

// Newsletters

QCoro::Task<NewsletterAddress> APIClient::newsletterAddress()
{
    co_return co_await send<NewsletterAddress>("GET", QStringLiteral("/newsletters/address"));
}

QCoro::Task<NewsletterSender> APIClient::newsletterSender(qint64 feedID)
{
    co_return co_await send<NewsletterSender>("GET", newsletterPath(feedID));
}

QCoro::Task<NewsletterSender> APIClient::setNewsletterBlocked(qint64 feedID, bool blocked)
{
    // One endpoint serves both directions; `blocked` set to false lifts the block.
    co_return co_await send<NewsletterSender>("POST", newsletterPath(feedID, QStringLiteral("block")), {},
        AnyEncodable::member(QStringLiteral("blocked"), blocked));
}

QCoro::Task<NewsletterSender> APIClient::unsubscribeNewsletter(qint64 feedID)
{
    co_return co_await send<NewsletterSender>("POST", newsletterPath(feedID, QStringLiteral("unsubscribe")));
}

// Events

void APIClient::track(QString event, qint64 itemID, std::optional<qint64> channelID, std::optional<double> value,
    std::optional<std::map<QString, QString>> metadata)
{
    TrackEventBody body { itemID, channelID, std::move(event), value, std::move(metadata) };
    // The task is handed to detach and the method returns without waiting, so the caller does not
    // learn whether the event arrived. The body was filled by value, which lets the arguments go
    // out of scope while the request runs.
    detach(sendWithoutResult("POST", QStringLiteral("/events"), {}, std::move(body)));
}

// Connected accounts

QCoro::Task<ConnectedAccountsList> APIClient::connectedAccounts()
{
    co_return co_await send<ConnectedAccountsList>("GET", QStringLiteral("/connected-accounts"));
}

QCoro::Task<ConnectedAccountConnection> APIClient::connectAccount(ConnectedAccountCredentials credentials)
{
    co_return co_await send<ConnectedAccountConnection>("POST", QStringLiteral("/connected-accounts"), {},
        std::move(credentials));
}

QCoro::Task<OPMLPreview> APIClient::connectedAccountPreview(QString id)
{
    // The answer wraps the preview in a larger object, of which only the preview is passed on. Its
    // type is the one previewOPML returns for a file.
    const auto response = co_await send<ConnectedAccountPreviewResponse>("GET", accountPath(id, QStringLiteral("preview")));
    co_return response.preview;
}

QCoro::Task<ConnectedAccount> APIClient::changeAccount(QByteArray method, QString path, std::optional<AnyEncodable> body)
{
    // The shared end of the calls that change an account: each answers with an object holding the
    // account, and that account is returned so the caller can replace its own copy. `path` must
    // come from accountPath, since nothing is encoded here.
    const auto response = co_await send<ConnectedAccountResponse>(std::move(method), std::move(path), {}, std::move(body));
    co_return response.account;
}

QCoro::Task<ConnectedAccount> APIClient::setUpConnectedAccount(QString id, OPMLImportPlan plan)
{
    // accountPath throws for an id that cannot form a segment. As this runs inside the coroutine,
    // the error reaches the caller when the task is awaited, as a network failure would.
    co_return co_await changeAccount("POST", accountPath(id, QStringLiteral("setup")), std::move(plan));
}

QCoro::Task<ConnectedAccount> APIClient::syncConnectedAccount(QString id)
{
    co_return co_await changeAccount("POST", accountPath(id, QStringLiteral("sync")), std::nullopt);
}

QCoro::Task<ConnectedAccount> APIClient::reviewConnectedAccount(QString id, ConnectedAccountReviewAction action)
{
    co_return co_await changeAccount("POST", accountPath(id, QStringLiteral("review")),
        AnyEncodable::member(QStringLiteral("action"), rawValue(action)));
}

QCoro::Task<ConnectedAccount> APIClient::updateConnectedAccountCredentials(QString id, ConnectedAccountCredentials credentials)
{
    // The provider of an account cannot change.
    credentials.provider.reset();
    co_return co_await changeAccount("PUT", accountPath(id, QStringLiteral("credentials")), std::move(credentials));
}

QCoro::Task<void> APIClient::disconnectAccount(QString id)
{
    // Without an action the path names the account itself, and an empty id is refused before it
    // could address the whole collection.
    co_await sendWithoutResult("DELETE", accountPath(id));
}
