/*
 * Builds a newsletter address from a JSON object, reading the address as a required string and the
 * three channel fields as optionals.
 */
#include "Networking/NewsletterAddress.h"

#include "Support/JSONReader.h"

NewsletterAddress NewsletterAddress::decode(const JSONObjectReader& json)
{
    NewsletterAddress address;
    address.address = json.string(QStringLiteral("address"));
    address.channelID = json.optionalInt64(QStringLiteral("channel_id"));
    address.channelSlug = json.optionalString(QStringLiteral("channel_slug"));
    address.channelName = json.optionalString(QStringLiteral("channel_name"));
    return address;
}
