/*
 * Hands post loading and feed refreshing to answers that the test supplies, which may suspend to
 * hold a request open. Do not replace such an `answer` while its task is pending: a coroutine
 * lambda reads its captures from the stored function.
 */
#pragma once

#include "Networking/PostsAPI.h"
#include "support/FakeCall.h"

namespace testing_support {

// PostsAPI answered by the test; each member notes its calls.
class FakePostsAPI final : public PostsAPI {
public:
    FakeCall<FeedItemsPage, SidebarSelection, std::optional<QString>> postsCall;
    // The token is recorded too, so a test can examine the one its caller passed.
    FakeCall<RefreshResult, std::optional<qint64>, CancellationToken> refreshFeedsCall;

    QCoro::Task<FeedItemsPage> posts(SidebarSelection selection, std::optional<QString> cursor) override
    {
        return postsCall(std::move(selection), std::move(cursor));
    }
    QCoro::Task<RefreshResult> refreshFeeds(std::optional<qint64> channelID, CancellationToken cancellation) override
    {
        return refreshFeedsCall(channelID, std::move(cancellation));
    }
};

} // namespace testing_support
