/*
 * Declares the calls a search screen needs as an abstract interface of coroutines. The front page
 * is paged by cursor, search results by page number.
 */
#pragma once

#include "Networking/ArticleSearchFilters.h"
#include "Networking/ArticleSearchResult.h"
#include "Networking/Bookmark.h"
#include "Networking/Channel.h"
#include "Networking/Feed.h"
#include "Networking/FeedItemsPage.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>
#include <vector>

// What the article search asks of the service.
class ArticleSearchAPI {
public:
    virtual ~ArticleSearchAPI() = default;

    virtual QCoro::Task<std::vector<Channel>> channels() = 0;
    virtual QCoro::Task<std::vector<Feed>> feeds(std::optional<qint64> channelID) = 0;
    virtual QCoro::Task<FeedItemsPage> frontPage(qint64 limit, std::optional<QString> cursor) = 0;
    // Arguments are taken by value because a coroutine can outlive the caller's temporaries while
    // suspended.
    virtual QCoro::Task<ArticleSearchPage> searchArticles(QString query, qint64 page, ArticleSearchFilters filters) = 0;
    virtual QCoro::Task<Bookmark> bookmark(QString slug) = 0;
};
