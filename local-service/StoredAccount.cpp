/*
 * Builds the JSON form of an account in one pass over its folders and one over its failures. The
 * folder pass fills the folder list and, along the way, the feed totals for "counts". The two
 * cover different sets: the list holds every folder, while the totals leave out the skipped ones.
 */
#include "StoredAccount.h"

#include <QJsonArray>

namespace {
// A folder lists its first feeds only; "feed_count" tells how many there are.
constexpr qsizetype listedFeeds = 5;

QJsonValue dateOrNull(const std::optional<QDateTime>& date)
{
    // A default QJsonValue is null, so the key stays in the object when there is no date.
    return date ? QJsonValue(date->toString(Qt::ISODate)) : QJsonValue();
}
} // namespace

QJsonObject StoredAccount::toJson() const
{
    qint64 feedCount = 0;
    qint64 pendingCount = 0;
    QJsonArray folderArray;
    for (const Folder& folder : folders) {
        QJsonArray feedArray;
        for (const Feed& feed : folder.feeds) {
            // Past the fifth feed only the listing stops; the loop goes on so that the totals take
            // in the rest.
            if (feedArray.size() < listedFeeds)
                feedArray.append(QJsonObject { { QStringLiteral("title"), feed.title }, { QStringLiteral("pending"), feed.pending } });
            // With a skipped folder of 3 feeds and another of 7 with 2 pending, the totals are 7
            // and 2, while "feed_count" gives 3 and 7.
            if (!folder.skipped) {
                ++feedCount;
                pendingCount += feed.pending ? 1 : 0;
            }
        }
        QJsonObject object {
            { QStringLiteral("key"), folder.key },
            { QStringLiteral("name"), folder.name },
            { QStringLiteral("skipped"), folder.skipped },
            { QStringLiteral("feeds"), feedArray },
            { QStringLiteral("feed_count"), qint64(folder.feeds.size()) },
        };
        // A folder without a channel has no "channel" key at all, unlike the account's optional
        // values, which are written as null.
        if (folder.channel) {
            object.insert(QStringLiteral("channel"), QJsonObject {
                { QStringLiteral("id"), folder.channel->id },
                { QStringLiteral("name"), folder.channel->name },
                { QStringLiteral("slug"), folder.channel->slug },
            });
        }
        folderArray.append(object);
    }
    QJsonArray failureArray;
    for (const Failure& failure : failures) {
        failureArray.append(QJsonObject {
            { QStringLiteral("title"), failure.title },
            { QStringLiteral("url"), failure.url },
            { QStringLiteral("folder"), failure.folder },
            { QStringLiteral("error"), failure.error },
        });
    }
    // "syncing" follows from `syncStartedAt` alone, so it stays true until that field is cleared.
    return QJsonObject {
        { QStringLiteral("id"), id },
        { QStringLiteral("provider"), provider },
        { QStringLiteral("username"), username },
        { QStringLiteral("server_url"), serverUrl ? QJsonValue(*serverUrl) : QJsonValue() },
        { QStringLiteral("status"), status },
        { QStringLiteral("error"), error ? QJsonValue(*error) : QJsonValue() },
        { QStringLiteral("syncing"), syncStartedAt.has_value() },
        { QStringLiteral("last_synced_at"), dateOrNull(lastSyncedAt) },
        { QStringLiteral("next_sync_at"), dateOrNull(nextSyncAt) },
        { QStringLiteral("pending_removals"), qint64(removedFeedIDs.size()) },
        { QStringLiteral("counts"), QJsonObject {
              { QStringLiteral("feeds"), feedCount },
              { QStringLiteral("pending"), pendingCount },
              { QStringLiteral("failed"), qint64(failures.size()) },
          } },
        { QStringLiteral("folders"), folderArray },
        { QStringLiteral("failures"), failureArray },
        { QStringLiteral("created_at"), createdAt.toString(Qt::ISODate) },
    };
}
