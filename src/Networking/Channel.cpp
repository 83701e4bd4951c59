/*
 * Converts a channel between its JSON object and the record, using the same keys in both
 * directions. Reading is lenient about all but the id and name, while writing puts the defaults
 * out as real values.
 */
#include "Networking/Channel.h"

#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"

Channel Channel::decode(const JSONObjectReader& json)
{
    Channel channel;
    channel.id = json.int64(QStringLiteral("id"));
    // A missing slug becomes an empty string, so code that builds on the slug must allow for that.
    channel.slug = json.string(QStringLiteral("slug"), QString());
    channel.name = json.string(QStringLiteral("name"));
    channel.description = json.optionalString(QStringLiteral("description"));
    channel.isPublic = json.boolean(QStringLiteral("is_public"), false);
    channel.isOwner = json.boolean(QStringLiteral("is_owner"), false);
    channel.isSubscribed = json.boolean(QStringLiteral("is_subscribed"), false);
    channel.ownerUsername = json.optionalString(QStringLiteral("owner_username"));
    // A missing count reads as 0 and cannot be told from a real zero afterwards.
    channel.subscriberCount = json.int64(QStringLiteral("subscriber_count"), 0);
    channel.createdAt = json.optionalDate(QStringLiteral("created_at"));
    return channel;
}

void Channel::encode(JSONObjectWriter& json) const
{
    json.add(QStringLiteral("id"), id);
    json.add(QStringLiteral("slug"), slug);
    json.add(QStringLiteral("name"), name);
    json.addOptional(QStringLiteral("description"), description);
    // The flags are written even when false, so a channel read without them is written with them.
    json.add(QStringLiteral("is_public"), isPublic);
    json.add(QStringLiteral("is_owner"), isOwner);
    json.add(QStringLiteral("is_subscribed"), isSubscribed);
    json.addOptional(QStringLiteral("owner_username"), ownerUsername);
    json.add(QStringLiteral("subscriber_count"), subscriberCount);
    json.addOptional(QStringLiteral("created_at"), createdAt);
}
