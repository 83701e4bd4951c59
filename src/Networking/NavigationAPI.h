#pragma once

#include "Networking/Channel.h"
#include "Networking/Feed.h"

#include <QCoro/QCoroTask>
#include <optional>
#include <vector>

// What the application state asks of the service for its sidebar: the channels and feeds,
// and their order and membership.
class NavigationAPI {
public:
    virtual ~NavigationAPI() = default;

    virtual QCoro::Task<std::vector<Channel>> channels() = 0;
    // Without a channel: every feed of the person.
    virtual QCoro::Task<std::vector<Feed>> feeds(std::optional<qint64> channelID) = 0;
    // `owned` chooses the person's own channels or their subscriptions.
    virtual QCoro::Task<void> reorderChannels(std::vector<qint64> ids, bool owned) = 0;
    virtual QCoro::Task<void> reorderFeeds(std::vector<qint64> ids, qint64 channelID) = 0;
    virtual QCoro::Task<void> moveFeed(qint64 feedID, qint64 from, qint64 to) = 0;
};
