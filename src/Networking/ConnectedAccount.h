#pragma once

#include "Networking/ConnectedAccountProvider.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class JSONObjectReader;

// Where a connected account stands. A status the client does not know reads as `unknown`.
enum class ConnectedAccountStatus { setup, active, error, authFailed, review, unknown };

ConnectedAccountStatus connectedAccountStatus(const QString& raw);

// The answer to a review of feeds removed at the provider: remove them from the person's
// channels, or keep them and stop tracking them.
enum class ConnectedAccountReviewAction { apply, keep };

QString rawValue(ConnectedAccountReviewAction action);

// An account at another feed service, as the service reports it, and the texts shown for it.
struct ConnectedAccount {
    struct Counts {
        qint64 feeds = 0;
        qint64 pending = 0;
        qint64 failed = 0;

        static Counts decode(const JSONObjectReader& json);
        bool operator==(const Counts&) const = default;
    };

    // The channel a folder syncs into.
    struct ChannelRef {
        qint64 id = 0;
        QString name;
        QString slug;

        static ChannelRef decode(const JSONObjectReader& json);
        bool operator==(const ChannelRef&) const = default;
    };

    struct FolderFeed {
        QString title;
        // Still being added.
        bool pending = false;

        static FolderFeed decode(const JSONObjectReader& json);
        bool operator==(const FolderFeed&) const = default;
    };

    struct Folder {
        // The folder's identity at the provider; empty for feeds outside any folder.
        QString key;
        QString name;
        bool skipped = false;
        std::optional<ChannelRef> channel;
        // The first feeds of the folder.
        std::vector<FolderFeed> feeds;
        // All feeds of the folder.
        qint64 feedCount = 0;

        static Folder decode(const JSONObjectReader& json);
        bool operator==(const Folder&) const = default;

        // The listed feeds, "(adding)" after pending ones, then "… +N more" for the rest.
        QString feedsText() const;
    };

    // A feed that failed to be added.
    struct Failure {
        QString title;
        std::optional<QString> url;
        QString folder;
        // An import error code.
        QString error;

        static Failure decode(const JSONObjectReader& json);
        bool operator==(const Failure&) const = default;
    };

    QString id;
    // Absent when the provider text is none the client knows.
    std::optional<ConnectedAccountProvider> provider;
    // The provider text exactly as received.
    QString providerID;
    QString username;
    std::optional<QString> serverURL;
    ConnectedAccountStatus status = ConnectedAccountStatus::unknown;
    // The service's description of the last failure.
    std::optional<QString> error;
    bool syncing = false;
    std::optional<QDateTime> lastSyncedAt;
    std::optional<QDateTime> nextSyncAt;
    // Feeds removed at the provider, awaiting review.
    qint64 pendingRemovals = 0;
    Counts counts;
    std::vector<Folder> folders;
    std::vector<Failure> failures;
    std::optional<QDateTime> createdAt;

    static ConnectedAccount decode(const JSONObjectReader& json);
    bool operator==(const ConnectedAccount&) const = default;

    // The provider's display name, or the provider text when it is unknown.
    QString providerName() const;
    // The card's status line at `now`.
    QString statusText(const QDateTime& now) const;
    // The question of the review banner.
    QString reviewText() const;
    // "12 feeds in 3 folders"
    QString feedsSummary() const;
    QString folderTitle(const Folder& folder) const;
    // "username · host", or whichever of the two there is.
    QString accountDescription() const;

private:
    static QString relative(const QDateTime& date, const QDateTime& now);
};
