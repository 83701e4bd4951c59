/*
 * Decodes an import preview from JSON as a tree: the preview reads its folders and owned channels,
 * and each folder reads its feeds.
 */
#include "Networking/OPMLPreview.h"

#include "Support/JSONElement.h"
#include "Support/JSONReader.h"

OPMLPreviewFeed OPMLPreviewFeed::decode(const JSONObjectReader& json)
{
    OPMLPreviewFeed feed;
    feed.title = json.string(QStringLiteral("title"), QString());
    feed.url = json.string(QStringLiteral("url"), QString());
    // Read without a fallback, as the preview counts are sorted by it.
    feed.status = json.string(QStringLiteral("status"));
    feed.error = json.optionalString(QStringLiteral("error"));
    // Searched for the merge target when feeds are counted; with an empty list an "existing" feed
    // counts as one to add.
    feed.existingChannelIDs = json.arrayOrEmpty(QStringLiteral("existing_channel_ids"), &JSONElement::int64);
    return feed;
}

OPMLPreviewFolder OPMLPreviewFolder::decode(const JSONObjectReader& json)
{
    OPMLPreviewFolder folder;
    // Stored choices are looked up by this key and the plan repeats it, so folders with equal keys
    // would share one choice.
    folder.key = json.string(QStringLiteral("key"));
    folder.name = json.string(QStringLiteral("name"));
    // With no proposal the folder becomes a new channel, even if a channel id is given.
    folder.defaultAction = json.string(QStringLiteral("default_action"), QStringLiteral("new"));
    folder.channelID = json.optionalInt64(QStringLiteral("channel_id"));
    folder.feeds = json.arrayOrEmpty(QStringLiteral("feeds"), &OPMLPreviewFeed::decode);
    folder.mergedFolders = json.arrayOrEmpty(QStringLiteral("merged_folders"), &JSONElement::string);
    return folder;
}

OPMLOwnedChannel OPMLOwnedChannel::decode(const JSONObjectReader& json)
{
    return { json.int64(QStringLiteral("id")), json.string(QStringLiteral("name")) };
}

OPMLPreview OPMLPreview::decode(const JSONObjectReader& json)
{
    OPMLPreview preview;
    preview.filename = json.string(QStringLiteral("filename"), QString());
    // Taken as sent, not worked out from the folders' feeds.
    preview.totalFeeds = json.int64(QStringLiteral("total_feeds"), 0);
    preview.folders = json.arrayOrEmpty(QStringLiteral("folders"), &OPMLPreviewFolder::decode);
    preview.channels = json.arrayOrEmpty(QStringLiteral("channels"), &OPMLOwnedChannel::decode);
    return preview;
}
