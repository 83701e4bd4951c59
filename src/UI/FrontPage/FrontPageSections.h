#pragma once

#include "Networking/FeedItem.h"

#include <QSet>
#include <optional>
#include <vector>

// Where the posts of one run of the front page go: the lead post, three top stories and an
// image row of two, all picture posts, then the rest as "Trending", two picture posts to one
// text post. A page appended by loading more is trending only. Posts whose picture failed
// count as text posts. The same input always gives the same split.
struct FrontPageSections {
    FrontPageSections(const std::vector<FeedItem>& items, const QSet<qint64>& brokenImages, bool continuation);

    // A post has a picture when its image address resolves against its own address.
    static bool hasPicture(const FeedItem& item);

    std::optional<FeedItem> hero;
    std::vector<FeedItem> topStories;
    std::vector<FeedItem> imageRow;
    std::vector<FeedItem> trending;
};
