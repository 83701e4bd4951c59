/*
 * Passes channel and feed operations to scripted answers and keeps their arguments. Reordering or
 * moving changes no stored list, so a later channels() or feeds() shows a new order only if its
 * answer does.
 */
#pragma once

#include "Networking/NavigationAPI.h"
#include "support/FakeCall.h"

namespace testing_support {

// NavigationAPI answered by the test; each member notes its calls.
class FakeNavigationAPI final : public NavigationAPI {
public:
    FakeCall<std::vector<Channel>> channelsCall;
    FakeCall<std::vector<Feed>, std::optional<qint64>> feedsCall;
    FakeCall<void, std::vector<qint64>, bool> reorderChannelsCall;
    FakeCall<void, std::vector<qint64>, qint64> reorderFeedsCall;
    // All three arguments share one type, so the compiler cannot catch a swap. The tuple order is
    // feed, source, destination: moveFeed(7, 1, 2) is recorded as (7, 1, 2).
    FakeCall<void, qint64, qint64, qint64> moveFeedCall;

    QCoro::Task<std::vector<Channel>> channels() override { return channelsCall(); }
    QCoro::Task<std::vector<Feed>> feeds(std::optional<qint64> channelID) override { return feedsCall(channelID); }
    QCoro::Task<void> reorderChannels(std::vector<qint64> ids, bool owned) override
    {
        return reorderChannelsCall(std::move(ids), owned);
    }
    QCoro::Task<void> reorderFeeds(std::vector<qint64> ids, qint64 channelID) override
    {
        return reorderFeedsCall(std::move(ids), channelID);
    }
    QCoro::Task<void> moveFeed(qint64 feedID, qint64 from, qint64 to) override { return moveFeedCall(feedID, from, to); }
};

} // namespace testing_support
