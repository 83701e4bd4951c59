#pragma once

#include "Networking/Channel.h"
#include "Networking/ChannelSearchResult.h"
#include "Networking/Feed.h"
#include "Networking/FeedPrivacyPatterns.h"
#include "Networking/FeedValidation.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>
#include <vector>

// What the add-feed sheet and the channel sheet ask of the service.
class SubscriptionAPI {
public:
    virtual ~SubscriptionAPI() = default;

    virtual QCoro::Task<std::vector<Channel>> channels() = 0;
    // The catalogue of feeds offered for a channel, or for none.
    virtual QCoro::Task<std::vector<Feed>> availableFeeds(std::optional<qint64> channelID) = 0;
    virtual QCoro::Task<FeedPrivacyPatterns> feedPrivacyPatterns() = 0;
    virtual QCoro::Task<std::vector<ChannelSearchResult>> searchChannels(QString query) = 0;
    virtual QCoro::Task<FeedValidation> validateFeed(QString url, bool isPrivate) = 0;
};
