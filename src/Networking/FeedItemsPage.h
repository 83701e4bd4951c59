#pragma once

#include "Networking/FeedItem.h"
#include "Networking/FrontTopChannel.h"

#include <QString>
#include <optional>
#include <vector>

class JSONObjectReader;

// One page of articles as the article-list endpoints return it. Decode only; no key is
// required, and the lists decode all or nothing.
struct FeedItemsPage {
    std::vector<FeedItem> items;
    qint64 page = 1;
    qint64 limit = 20;
    std::optional<qint64> totalCount;
    // Opaque token for the next page.
    std::optional<QString> nextCursor;
    bool hasMore = false;
    // Newer articles exist than the page shows.
    bool hasNewer = false;
    // Ids of articles the person has already read.
    std::vector<qint64> readItemIDs;
    // The channel cards of the front page.
    std::vector<FrontTopChannel> topChannels;

    static FeedItemsPage decode(const JSONObjectReader& json);
};
