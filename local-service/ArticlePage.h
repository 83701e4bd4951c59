#pragma once

#include <QString>
#include <optional>
#include <vector>

struct StoredArticle;

// One page of an article list, before it is written as JSON.
struct ArticlePage {
    std::vector<const StoredArticle*> items;
    qint64 page = 1;
    qint64 limit = 0;
    std::optional<QString> nextCursor;
    bool hasMore = false;
    bool hasNewer = false;
    // Present when the caller asked for the total.
    std::optional<qint64> totalCount;
};
