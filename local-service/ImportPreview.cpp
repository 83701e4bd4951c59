/*
 * Describes an import before it happens, without changing the state: each folder with its feeds,
 * their status and the default action, then the channels to choose from. The default comes from
 * ImportPlan::defaultTarget, the same rule that ImportPlan applies to folders without a choice, so
 * the preview and the import agree.
 */
#include "ImportPreview.h"

#include "DemoState.h"
#include "FeedAddress.h"
#include "ImportPlan.h"

#include <QJsonArray>

QJsonObject ImportPreview::json(const QString& filename, const std::vector<OutlineFolder>& folders, const DemoState& state)
{
    qint64 total = 0;
    QJsonArray folderArray;
    for (const OutlineFolder& folder : folders) {
        QJsonArray feeds;
        for (const OutlineFeed& feed : folder.feeds) {
            QJsonObject object { { QStringLiteral("title"), feed.title }, { QStringLiteral("url"), feed.url } };
            QJsonArray existing;
            // Collected whatever the status turns out to be, because existing_channel_ids is sent
            // for every feed, as an empty list when no channel holds it.
            if (const auto known = state.userFeedWithUrl(feed.url)) {
                for (const qint64 channelID : state.channelsHolding(*known))
                    existing.append(channelID);
            }
            // The first status that fits wins: invalid, then existing, then private, then new. So
            // a feed the person already has is shown as existing even when its address carries a
            // credential.
            if (const auto problem = FeedAddress::problem(feed.url)) {
                object.insert(QStringLiteral("status"), QStringLiteral("invalid"));
                object.insert(QStringLiteral("error"), *problem);
            } else if (!existing.isEmpty()) {
                object.insert(QStringLiteral("status"), QStringLiteral("existing"));
            } else if (FeedAddress::carriesCredential(feed.url, state.privacyPatterns)) {
                object.insert(QStringLiteral("status"), QStringLiteral("private"));
            } else {
                object.insert(QStringLiteral("status"), QStringLiteral("new"));
            }
            object.insert(QStringLiteral("existing_channel_ids"), existing);
            feeds.append(object);
            // Counts every feed listed, invalid and existing ones included, so it can exceed the
            // number of feeds an import would add.
            ++total;
        }
        const ImportPlan::Target target = ImportPlan::defaultTarget(folder, state);
        QJsonObject object {
            { QStringLiteral("key"), folder.key },
            { QStringLiteral("name"), folder.name },
            { QStringLiteral("default_action"), target.action },
            { QStringLiteral("feeds"), feeds },
        };
        // Present only when the default is a merge; a new channel has no id yet.
        if (target.channelID)
            object.insert(QStringLiteral("channel_id"), *target.channelID);
        if (!folder.merged.empty()) {
            QJsonArray merged;
            for (const QString& path : folder.merged)
                merged.append(path);
            object.insert(QStringLiteral("merged_folders"), merged);
        }
        folderArray.append(object);
    }
    QJsonArray channels;
    // Follows the person's own channel order, which is also the order in which defaultTarget looks
    // for a matching name.
    for (const qint64 id : state.ownedChannelOrder)
        channels.append(QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("name"), state.channels.at(id).name } });
    return QJsonObject {
        { QStringLiteral("filename"), filename },
        { QStringLiteral("total_feeds"), total },
        { QStringLiteral("folders"), folderArray },
        { QStringLiteral("channels"), channels },
    };
}
