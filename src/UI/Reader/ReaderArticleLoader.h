#pragma once

#include "Networking/Bookmark.h"
#include "Networking/FeedItem.h"
#include "UI/Reader/ReaderLoad.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class ArticleExtractor;

// Loads the article that Reader mode shows for a post or a bookmark: the publisher page's
// extraction when the post calls for it, else its feed body, prepared by the reader script.
// The one way of loading, shared by what Reader mode shows and by listening, each with an
// extractor of its own.
namespace ReaderArticleLoader {

// Absent when the load was abandoned: `isCurrent` turned false after a wait, or a newer load
// or a newer run of the same extractor took over (that run belongs to a newer load).
QCoro::Task<std::optional<ReaderLoad>> load(ArticleExtractor& extractor, FeedItem item,
    std::optional<Bookmark> bookmark, std::function<bool()> isCurrent);

} // namespace ReaderArticleLoader
