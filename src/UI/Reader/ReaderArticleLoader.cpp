#include "UI/Reader/ReaderArticleLoader.h"

#include "Reader/ArticleExtractor.h"

#include <QCoreApplication>

namespace ReaderArticleLoader {

QCoro::Task<std::optional<Outcome>> load(
    ArticleExtractor& extractor, FeedItem item, std::optional<Bookmark> bookmark, std::function<bool()> isCurrent)
{
    const std::optional<QString> body = bookmark ? std::optional(bookmark->content) : item.bodyHTML();
    std::optional<ExtractedArticle> extracted;
    const std::optional<QUrl> address = item.articleURL();
    if (!item.forceFeedContent && !item.hasReaderMedia() && address) {
        // Any failure, a superseded run included, leaves the feed body to read.
        try {
            extracted = co_await extractor.extract(*address, body.value_or(QString()), item.id);
        } catch (...) {
        }
    }
    if (!isCurrent())
        co_return std::nullopt;
    std::optional<QString> html = extracted ? std::optional(extracted->html) : body;
    if (!html && item.hasReaderMedia())
        html = QString();
    if (!html) {
        co_return Outcome {Unavailable {QCoreApplication::translate("ReaderViewController",
            "Couldn't extract this article. Switch to Web (Ctrl+2) or open it in your browser.")}};
    }
    std::optional<ExtractedArticle> prepared;
    // Each wait a statement of its own: the compiler mishandles waits inside a conditional.
    try {
        if (bookmark)
            prepared = co_await extractor.prepare(*bookmark);
        else
            prepared = co_await extractor.prepare(*html, item, extracted ? extracted->byline : std::nullopt);
    } catch (...) {
    }
    if (!isCurrent())
        co_return std::nullopt;
    if (!prepared) {
        co_return Outcome {Unavailable {QCoreApplication::translate(
            "ReaderViewController", "This post has no readable content. Open it in your browser to see the original.")}};
    }
    co_return Outcome {Ready {std::move(*prepared), std::move(extracted)}};
}

} // namespace ReaderArticleLoader
