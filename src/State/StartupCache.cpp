/*
 * Turns a snapshot of navigation data into one JSON file and back. save, load and clear all hand
 * their file work to m_queue, so they take effect in the order they were asked for; only load
 * waits for its result. Decoding is all or nothing: one refused record throws, and load turns that
 * into no snapshot. The member names in the encoding and decoding functions must stay in step.
 */
#include "State/StartupCache.h"

#include "Support/CacheFolder.h"
#include "Support/JSONDecodeError.h"
#include "Support/JSONEncodeError.h"
#include "Support/JSONReader.h"
#include "Support/JSONRecordArray.h"
#include "Support/JSONWriter.h"
#include "Support/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString snapshotFileName = QStringLiteral("startup-v1.json");

// Refuses text that does not parse as a URL, and names the member in the error by joining the
// reader's path and the key with a dot.
QUrl decodeScopeURL(const JSONObjectReader& json, const QString& key)
{
    const QUrl url(json.string(key));
    if (!url.isValid())
        throw JSONDecodeError(QStringLiteral("not a URL"), json.path() + u'.' + key);
    return url;
}

// A private subscription's address may carry what opens it (a token, a login), which the
// snapshot must not keep on disk: it keeps the address without its query, user and fragment.
QString withoutSecrets(const QString& address)
{
    const QUrl url(address);
    // An address that does not parse cannot be split into its parts, so nothing of it is kept.
    if (!url.isValid())
        return {};
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::FullyEncoded);
}

// Works on its own copy of the feeds, so the snapshot being saved keeps its full addresses and
// only the written form is shortened. Feeds that are not private pass through unchanged.
std::vector<Feed> storedFeeds(std::vector<Feed> feeds)
{
    for (Feed& feed : feeds) {
        if (feed.isPrivate)
            feed.url = withoutSecrets(feed.url);
    }
    return feeds;
}

std::vector<FeedItem> storedItems(std::vector<FeedItem> items)
{
    for (FeedItem& item : items) {
        // The feed address is optional here, so an article without one stays without one.
        if (item.isPrivate && item.feedURL)
            item.feedURL = withoutSecrets(*item.feedURL);
    }
    return items;
}

} // namespace

StartupCache::Scope StartupCache::Scope::decode(const JSONObjectReader& json)
{
    return Scope { decodeScopeURL(json, QStringLiteral("server")), decodeScopeURL(json, QStringLiteral("issuer")),
        json.string(QStringLiteral("userID")) };
}

void StartupCache::Scope::encode(JSONObjectWriter& json) const
{
    json.add(QStringLiteral("server"), server.toString(QUrl::FullyEncoded));
    json.add(QStringLiteral("issuer"), issuer.toString(QUrl::FullyEncoded));
    json.add(QStringLiteral("userID"), userID);
}

StartupCache::Snapshot StartupCache::Snapshot::decode(const JSONObjectReader& json)
{
    Snapshot snapshot;
    snapshot.version = json.int64(QStringLiteral("version"));
    snapshot.scope = Scope::decode(json.object(QStringLiteral("scope")));
    snapshot.channels = json.array(QStringLiteral("channels"), &Channel::decode);
    snapshot.allFeeds = json.array(QStringLiteral("allFeeds"), &Feed::decode);
    const JSONObjectReader byChannel = json.object(QStringLiteral("feedsByChannel"));
    for (const QString& key : byChannel.keys()) {
        bool isNumber = false;
        // JSON member names are text, so the channel id is parsed back from what encoded wrote:
        // "12" becomes 12, while "12a" refuses the whole snapshot.
        const qint64 channelID = key.toLongLong(&isNumber);
        if (!isNumber)
            throw JSONDecodeError(QStringLiteral("not a channel id"), byChannel.path() + u'.' + key);
        snapshot.feedsByChannel[channelID] = byChannel.array(key, &Feed::decode);
    }
    // Optional, unlike the arrays above: a snapshot saved without a front page must still decode.
    snapshot.frontPageItems = json.optionalArray(QStringLiteral("frontPageItems"), &FeedItem::decode);
    for (qint64 id : json.array(QStringLiteral("readItemIDs"), &JSONElement::int64))
        snapshot.readItemIDs.insert(id);
    snapshot.frontPageTopChannels
        = json.optionalArray(QStringLiteral("frontPageTopChannels"), &FrontTopChannel::decode);
    return snapshot;
}

// Decoding the result need not give an equal snapshot, because a private feed comes back with its
// shortened address.
QByteArray StartupCache::Snapshot::encoded() const
{
    JSONObjectWriter json;
    json.add(QStringLiteral("version"), version);
    JSONObjectWriter scopeJSON;
    scope.encode(scopeJSON);
    json.add(QStringLiteral("scope"), scopeJSON);
    json.add(QStringLiteral("channels"), JSONRecordArray::encode(channels));
    json.add(QStringLiteral("allFeeds"), JSONRecordArray::encode(storedFeeds(allFeeds)));
    JSONObjectWriter byChannel;
    for (const auto& [channelID, feeds] : feedsByChannel)
        byChannel.add(QString::number(channelID), JSONRecordArray::encode(storedFeeds(feeds)));
    json.add(QStringLiteral("feedsByChannel"), byChannel);
    // The member is left out only when no front page was cached; an empty list is still written,
    // so the two cases stay distinct.
    if (frontPageItems)
        json.add(QStringLiteral("frontPageItems"), JSONRecordArray::encode(storedItems(*frontPageItems)));
    // A QSet has no defined order, so equal sets may be written with their ids in a different
    // order.
    json.addArray(QStringLiteral("readItemIDs"), std::vector<qint64>(readItemIDs.begin(), readItemIDs.end()));
    if (frontPageTopChannels)
        json.add(QStringLiteral("frontPageTopChannels"), JSONRecordArray::encode(*frontPageTopChannels));
    return json.toJson();
}

StartupCache::StartupCache(std::optional<QString> filePath)
    : m_filePath(filePath ? *filePath : cacheFolder(snapshotFileName))
    , m_queue(QStringLiteral("startup-cache"))
{
}

std::optional<StartupCache::Snapshot> StartupCache::load(const Scope& scope)
{
    return m_queue.sync([path = m_filePath, scope]() -> std::optional<Snapshot> {
        const std::optional<QByteArray> bytes = PrivateFiles::readFile(path, fileByteLimit);
        if (!bytes)
            return std::nullopt;
        try {
            Snapshot snapshot = Snapshot::decode(JSONObjectReader::fromBytes(*bytes));
            // Checked after decoding, so a file of another version ends as no snapshot whether its
            // layout still decodes or throws.
            if (snapshot.version != Snapshot::currentVersion || snapshot.scope != scope)
                return std::nullopt;
            return snapshot;
        } catch (const JSONDecodeError&) {
            // A damaged file is treated like a missing one, and it stays in place until a save or
            // clear.
            return std::nullopt;
        }
    });
}

void StartupCache::save(Snapshot snapshot)
{
    // The job owns its path and snapshot and does not refer to the cache object or to the caller's
    // data.
    m_queue.post([path = m_filePath, snapshot = std::move(snapshot)] {
        if (!PrivateFiles::makeFolder(QFileInfo(path).absolutePath()))
            return;
        QByteArray bytes;
        try {
            // Encoding finishes before the file is touched, so a value that cannot be encoded
            // leaves the previous file as it was.
            bytes = snapshot.encoded();
        } catch (const JSONEncodeError&) {
            return;
        }
        // Written with mode 0600 from the start: the file lists private feed addresses.
        PrivateFiles::writeFile(path, bytes);
    });
}

void StartupCache::clear()
{
    // Runs after the saves queued earlier, so none of them can bring the file back. The result of
    // the removal is ignored, which makes clearing without a file harmless.
    m_queue.post([path = m_filePath] { QFile::remove(path); });
}
