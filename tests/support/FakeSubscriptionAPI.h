/*
 * Connects the virtual calls of SubscriptionAPI to public FakeCall members, so a test works with
 * the members while the code under test sees only the interface. An override is no coroutine
 * itself: it hands back the task its FakeCall returns.
 */
#pragma once

#include "Networking/SubscriptionAPI.h"
#include "support/FakeCall.h"

namespace testing_support {

// SubscriptionAPI answered by the test; each member notes its calls.
class FakeSubscriptionAPI final : public SubscriptionAPI {
public:
    FakeCall<std::vector<Channel>> channelsCall;
    // The first template argument is the result, the rest are the parameters, and they have to
    // match the override that forwards here.
    FakeCall<std::vector<Feed>, std::optional<qint64>> availableFeedsCall;
    FakeCall<FeedPrivacyPatterns> feedPrivacyPatternsCall;
    FakeCall<std::vector<ChannelSearchResult>, QString> searchChannelsCall;
    FakeCall<FeedValidation, QString, bool> validateFeedCall;

    QCoro::Task<std::vector<Channel>> channels() override { return channelsCall(); }
    QCoro::Task<std::vector<Feed>> availableFeeds(std::optional<qint64> channelID) override
    {
        return availableFeedsCall(channelID);
    }
    QCoro::Task<FeedPrivacyPatterns> feedPrivacyPatterns() override { return feedPrivacyPatternsCall(); }
    QCoro::Task<std::vector<ChannelSearchResult>> searchChannels(QString query) override
    {
        return searchChannelsCall(std::move(query));
    }
    QCoro::Task<FeedValidation> validateFeed(QString url, bool isPrivate) override
    {
        return validateFeedCall(std::move(url), isPrivate);
    }
};

} // namespace testing_support
