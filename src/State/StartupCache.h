#pragma once

#include "Networking/Channel.h"
#include "Networking/Feed.h"
#include "Networking/FeedItem.h"
#include "Networking/FrontTopChannel.h"
#include "Support/SerialQueue.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUrl>
#include <map>
#include <optional>
#include <vector>

class JSONObjectReader;
class JSONObjectWriter;

// The last navigation data of one signed-in user on disk, so that the sidebar and the front
// page can show at launch before the service answers. One JSON file, touched only on the
// store's own queue. Never reports a failure: an unreadable or foreign file is no snapshot,
// a failed write leaves the previous file.
class StartupCache {
public:
    // Whose snapshot it is. A snapshot is used only for exactly the same three values.
    struct Scope {
        QUrl server;
        QUrl issuer;
        QString userID;

        static Scope decode(const JSONObjectReader& json);
        void encode(JSONObjectWriter& json) const;
        bool operator==(const Scope&) const = default;
    };

    struct Snapshot {
        static constexpr qint64 currentVersion = 1;

        qint64 version = currentVersion;
        Scope scope;
        std::vector<Channel> channels;
        std::vector<Feed> allFeeds;
        std::map<qint64, std::vector<Feed>> feedsByChannel;
        // Absent when no front page was cached.
        std::optional<std::vector<FeedItem>> frontPageItems;
        QSet<qint64> readItemIDs;
        std::optional<std::vector<FrontTopChannel>> frontPageTopChannels;

        // Throws JSONDecodeError for a missing required member or a record its decoder refuses.
        static Snapshot decode(const JSONObjectReader& json);
        // Throws JSONEncodeError for a value JSON cannot hold. Private subscriptions' addresses
        // are written without their query, user and fragment.
        QByteArray encoded() const;
        bool operator==(const Snapshot&) const = default;
    };

    // A larger file is no snapshot, and is never read whole; the next save replaces it.
    static constexpr qint64 fileByteLimit = 32 * 1024 * 1024;

    // Without a path the file is "startup-v1.json" in the application's caches folder.
    explicit StartupCache(std::optional<QString> filePath = std::nullopt);

    StartupCache(const StartupCache&) = delete;
    StartupCache& operator=(const StartupCache&) = delete;

    // Waits for every save and clear asked for before it. None unless the file holds a
    // snapshot of version 1 for exactly `scope`; a foreign file is left where it is.
    std::optional<Snapshot> load(const Scope& scope);
    // Queues an atomic replacement of the file (mode 0600) and returns at once.
    void save(Snapshot snapshot);
    // Queues the deletion of the file and returns at once.
    void clear();

    const QString& filePath() const { return m_filePath; }

private:
    QString m_filePath;
    SerialQueue m_queue;
};
