#pragma once

#include "Networking/Bookmark.h"
#include "Networking/FeedItem.h"
#include "Reader/ExtractedArticle.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>
#include <variant>

class ArticleExtractor;

// Loads the article that Reader mode shows for a post or a bookmark: the publisher page's
// extraction when the post calls for it, else its feed body, prepared by the reader script.
// Shared by what Reader mode shows and by listening, each with an extractor of its own.
namespace ReaderArticleLoader {

struct Ready {
    ExtractedArticle article;
    // The publisher page's extraction the article was prepared from, if one ran and worked.
    std::optional<ExtractedArticle> extracted;
};
// A message to show instead of the article.
struct Unavailable {
    QString message;
};
using Outcome = std::variant<Ready, Unavailable>;

// Absent when `isCurrent` turned false after a wait: the load was abandoned.
QCoro::Task<std::optional<Outcome>> load(ArticleExtractor& extractor, FeedItem item,
    std::optional<Bookmark> bookmark, std::function<bool()> isCurrent);

} // namespace ReaderArticleLoader
