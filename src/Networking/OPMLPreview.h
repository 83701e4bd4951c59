#pragma once

#include <QString>
#include <optional>
#include <vector>

class JSONObjectReader;

// One feed of a previewed folder. Statuses read by the client: "existing", "invalid" and
// "private"; any other status is a feed new to the person.
struct OPMLPreviewFeed {
    QString title;
    QString url;
    QString status;
    // An import error code for an "invalid" feed.
    std::optional<QString> error;
    // For an "existing" feed: the channels that hold it.
    std::vector<qint64> existingChannelIDs;

    static OPMLPreviewFeed decode(const JSONObjectReader& json);
};

// One folder of a previewed file or account.
struct OPMLPreviewFolder {
    // Names the folder in choices and plan.
    QString key;
    QString name;
    // "merge" with a channel id proposes merging into that channel; anything else a new one.
    QString defaultAction;
    std::optional<qint64> channelID;
    std::vector<OPMLPreviewFeed> feeds;
    // The folders inside this one whose feeds joined it, each as its path from the top.
    std::vector<QString> mergedFolders;

    static OPMLPreviewFolder decode(const JSONObjectReader& json);
};

// A channel the person owns, offered as a merge target.
struct OPMLOwnedChannel {
    qint64 id = 0;
    QString name;

    static OPMLOwnedChannel decode(const JSONObjectReader& json);
    bool operator==(const OPMLOwnedChannel&) const = default;
};

// The service's preview of an OPML file or of a connected account's folders.
struct OPMLPreview {
    QString filename;
    qint64 totalFeeds = 0;
    std::vector<OPMLPreviewFolder> folders;
    std::vector<OPMLOwnedChannel> channels;

    static OPMLPreview decode(const JSONObjectReader& json);
};
