/*
 * Routes each interface method to its own FakeCall, which stores the arguments and then awaits the
 * test's `answer`. A test sets the answers it needs, passes the object as the API and afterwards
 * reads `calls`. A missing answer surfaces as an exception when the returned task is awaited.
 */
#pragma once

#include "Networking/ArticleSearchAPI.h"
#include "support/FakeCall.h"

namespace testing_support {

// ArticleSearchAPI answered by the test; each member notes its calls.
class FakeArticleSearchAPI : public ArticleSearchAPI {
public:
    FakeCall<std::vector<Channel>> channelsCall;
    FakeCall<std::vector<Feed>, std::optional<qint64>> feedsCall;
    FakeCall<FeedItemsPage, qint64, std::optional<QString>> frontPageCall;
    FakeCall<ArticleSearchPage, QString, qint64, ArticleSearchFilters> searchArticlesCall;
    FakeCall<Bookmark, QString> bookmarkCall;

    QCoro::Task<std::vector<Channel>> channels() override { return channelsCall(); }
    QCoro::Task<std::vector<Feed>> feeds(std::optional<qint64> channelID) override { return feedsCall(channelID); }
    QCoro::Task<FeedItemsPage> frontPage(qint64 limit, std::optional<QString> cursor) override
    {
        // Moving the cursor loses nothing for the test: FakeCall copies its arguments into `calls`
        // before it moves them on to the answer.
        return frontPageCall(limit, std::move(cursor));
    }
    QCoro::Task<ArticleSearchPage> searchArticles(QString query, qint64 page, ArticleSearchFilters filters) override
    {
        return searchArticlesCall(std::move(query), page, std::move(filters));
    }
    QCoro::Task<Bookmark> bookmark(QString slug) override { return bookmarkCall(std::move(slug)); }
};

} // namespace testing_support
