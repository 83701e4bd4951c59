/*
 * Checks the narrow service interfaces from both sides. The first test uses one real client
 * through several of them, over a fake transport that supplies answers and records requests. The
 * second runs the stand-alone fakes, where a test sets an answer for a call, awaits it and then
 * reads back the recorded arguments.
 */
#include "Networking/APIClient.h"
#include "support/Await.h"
#include "support/FakeAPIClient.h"
#include "support/FakeArticleSearchAPI.h"
#include "support/FakeConnectedAccountsAPI.h"
#include "support/FakeNavigationAPI.h"
#include "support/FakePostsAPI.h"
#include "support/FakeSavedSearchAPI.h"
#include "support/FakeSubscriptionAPI.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace testing_support;

namespace {

TEST(ServiceRoles, EveryRoleReachesTheClientsOneOperation)
{
    FakeAPIClient api;
    // These references are views of the same client object, so channels() called through any of
    // the three must end in the same request.
    NavigationAPI& navigation = api.client;
    SubscriptionAPI& subscriptions = api.client;
    ArticleSearchAPI& search = api.client;
    // One answer is queued for each of the three channels() calls below.
    for (int i = 0; i < 3; ++i)
        api.transport->answerData(R"([{"id":1,"name":"A"}])");
    EXPECT_EQ(await(navigation.channels()).size(), 1u);
    EXPECT_EQ(await(subscriptions.channels()).size(), 1u);
    EXPECT_EQ(await(search.channels()).size(), 1u);
    // This has to run before the calls further down, since it expects the channels path from
    // everything sent so far.
    for (const auto& sent : api.transport->sent)
        EXPECT_EQ(sent.path(), QStringLiteral("/api/v1/channels"));

    api.transport->answerData("[]");
    PostsAPI& posts = api.client;
    EXPECT_THROW(await(posts.posts(SidebarSelection::bookmarks(), std::nullopt)), CancelledError);
    SavedSearchAPI& savedSearches = api.client;
    await(savedSearches.markSavedSearchViewed(4));
    ConnectedAccountsAPI& accounts = api.client;
    await(accounts.disconnectAccount(QStringLiteral("acc-1")));
    // Looks only at the latest request, so the disconnect has to stay the last call before it.
    EXPECT_EQ(api.transport->sent.back().method, "DELETE");
}

TEST(ServiceRoleFakes, AnswerAsScriptedAndNoteTheirCalls)
{
    FakeNavigationAPI navigation;
    // One scripted answer serves repeated calls, and both calls below get the two feeds.
    navigation.feedsCall.answer = returning(std::vector<Feed>(2));
    EXPECT_EQ(await(navigation.feeds(5)).size(), 2u);
    EXPECT_EQ(await(navigation.feeds(std::nullopt)).size(), 2u);
    ASSERT_EQ(navigation.feedsCall.calls.size(), 2u);
    // Each recorded call is a tuple of its arguments in order, so index 0 is the first argument.
    EXPECT_EQ(std::get<0>(navigation.feedsCall.calls[0]), 5);
    // No answer was set for channels(), so the fake throws instead of returning an empty list that
    // a test could mistake for a real result.
    EXPECT_THROW(await(navigation.channels()), std::logic_error);

    FakePostsAPI posts;
    posts.postsCall.answer = throwing<FeedItemsPage>(APIError::http(500, QString()));
    EXPECT_THROW(await(posts.posts(SidebarSelection::latest(), QStringLiteral("c"))), APIError);
    // The call is recorded even though its answer was an error.
    EXPECT_EQ(std::get<1>(posts.postsCall.calls.at(0)), QStringLiteral("c"));

    FakeSavedSearchAPI savedSearches;
    savedSearches.reorderSavedSearchesCall.answer = succeeding();
    await(savedSearches.reorderSavedSearches({ 3, 1 }));
    EXPECT_EQ(std::get<0>(savedSearches.reorderSavedSearchesCall.calls.at(0)), (std::vector<qint64> { 3, 1 }));

    FakeSubscriptionAPI subscriptions;
    // An answer can also be a coroutine that builds its result from the arguments. They are taken
    // by value, so they live in the coroutine's own frame and stay valid if it suspends.
    subscriptions.validateFeedCall.answer = [](QString url, bool isPrivate) -> QCoro::Task<FeedValidation> {
        FeedValidation validation;
        validation.feedTitle = url;
        validation.isPrivate = isPrivate;
        co_return validation;
    };
    const FeedValidation validation = await(subscriptions.validateFeed(QStringLiteral("https://x.test/f"), true));
    EXPECT_EQ(validation.feedTitle, QStringLiteral("https://x.test/f"));
    EXPECT_TRUE(validation.isPrivate);

    FakeArticleSearchAPI search;
    search.bookmarkCall.answer = throwing<Bookmark>(CancelledError());
    EXPECT_THROW(await(search.bookmark(QStringLiteral("s"))), CancelledError);

    FakeConnectedAccountsAPI accounts;
    // The template argument is the call's result type, void here because a disconnect returns
    // nothing.
    accounts.disconnectAccountCall.answer = throwing<void>(APIError::notSignedIn());
    EXPECT_THROW(await(accounts.disconnectAccount(QStringLiteral("a"))), APIError);
}

} // namespace
