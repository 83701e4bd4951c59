#pragma once

#include <QString>
#include <optional>

class JSONObjectReader;

// The person's private address for newsletters, and the channel that receives the issues.
struct NewsletterAddress {
    QString address;
    std::optional<qint64> channelID;
    std::optional<QString> channelSlug;
    std::optional<QString> channelName;

    static NewsletterAddress decode(const JSONObjectReader& json);
    bool operator==(const NewsletterAddress&) const = default;
};
