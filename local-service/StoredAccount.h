#pragma once

#include "OutlineFolder.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

// An account at another feed service whose subscriptions are kept in sync with channels.
// The password is checked when it is given and never kept.
struct StoredAccount {
    struct ChannelRef {
        qint64 id = 0;
        QString name;
        QString slug;
    };
    struct Feed {
        QString title;
        QString url;
        // Still to be added to the channel.
        bool pending = false;
    };
    struct Folder {
        QString key;
        QString name;
        bool skipped = false;
        std::optional<ChannelRef> channel;
        std::vector<Feed> feeds;
    };
    struct Failure {
        QString title;
        QString url;
        QString folder;
        QString error;
    };

    QString id;
    QString provider;
    QString username;
    std::optional<QString> serverUrl;
    // "setup", "active", "error", "auth_failed" or "review".
    QString status;
    std::optional<QString> error;
    // A sync runs from `syncStartedAt` until the simulated work is done.
    std::optional<QDateTime> syncStartedAt;
    std::optional<QDateTime> lastSyncedAt;
    std::optional<QDateTime> nextSyncAt;
    // Feeds unsubscribed at the provider that are still in the person's channels.
    std::vector<qint64> removedFeedIDs;
    // What the provider lists; the folders once set up.
    std::vector<OutlineFolder> providerFolders;
    std::vector<Folder> folders;
    std::vector<Failure> failures;
    QDateTime createdAt;

    QJsonObject toJson() const;
};
