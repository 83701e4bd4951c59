#include "UI/Reader/ReaderArticleLoader.h"

#include "Reader/ArticleExtractor.h"
#include "Reader/ExtractionError.h"
#include "Support/AppError.h"
#include "Support/RunInBackground.h"

#include <QCoro/QCoroFuture>
#include <QCoreApplication>
#include <QThreadPool>

namespace ReaderArticleLoader {

namespace {
ReaderLoad unavailable(const QString& message)
{
    ReaderLoad load;
    load.outcome = ReaderLoad::Unavailable { message };
    return load;
}
} // namespace

QCoro::Task<std::optional<ReaderLoad>> load(
    ArticleExtractor& extractor, FeedItem item, std::optional<Bookmark> bookmark, std::function<bool()> isCurrent)
{
    const qint64 turn = extractor.startLoad();
    // Finding whether a long feed body shows any text reads all of it: not on this thread. The
    // extraction meanwhile sends its first request now, before the GUI thread turns to showing
    // the article's pane. (Named: the compiler destroys a temporary inside a wait twice.)
    auto find = [item] { return item.bodyHTML(); };
    QFuture<std::optional<QString>> finding = bookmark
        ? QtFuture::makeReadyFuture(std::optional<QString>(bookmark->content))
        : runInBackground(*QThreadPool::globalInstance(), std::move(find));
    std::optional<ExtractedArticle> extracted;
    if (!item.forceFeedContent && !item.hasReaderMedia()) {
        if (const std::optional<QUrl> url = item.articleURL()) {
            QFuture<QString> rssContent
                = finding.then([](const std::optional<QString>& body) { return body.value_or(QString()); });
            try {
                extracted = co_await extractor.extract(*url, std::move(rssContent), item.id);
            } catch (const CancelledError&) {
                // A newer run of the extractor took over: this load is no longer anyone's.
                co_return std::nullopt;
            } catch (const std::exception&) {
                // The feed's own body stands in for a page that could not be read.
            }
        }
    }
    const std::optional<QString> body = co_await finding;
    // A newer load may have started during the extraction, which may be this load's first wait
    // (a bookmark's, or a feed body found at once): preparing now would take the extractor
    // from that load.
    if (!isCurrent() || !extractor.isLatestLoad(turn))
        co_return std::nullopt;
    QString html;
    if (extracted)
        html = extracted->html;
    else if (body)
        html = *body;
    else if (!item.hasReaderMedia())
        co_return unavailable(QCoreApplication::translate(
            "ReaderViewController", "Couldn't extract this article. Switch to Web (Ctrl+2) or open it in your browser."));
    const std::optional<QString> byline = extracted ? extracted->byline : std::nullopt;
    std::optional<ExtractedArticle> prepared;
    bool timedOut = false;
    // Each wait a statement of its own: the compiler mishandles waits inside a conditional.
    try {
        if (bookmark)
            prepared = co_await extractor.prepare(*bookmark);
        else
            prepared = co_await extractor.prepare(html, item, byline);
    } catch (const CancelledError&) {
        co_return std::nullopt;
    } catch (const ExtractionError& error) {
        // A page too big to prepare in time still has content: it is told apart.
        timedOut = error.kind() == ExtractionError::Kind::timedOut;
    } catch (const std::exception&) {
        // Told below as an article without readable content.
    }
    if (!isCurrent())
        co_return std::nullopt;
    if (!prepared && timedOut)
        co_return unavailable(QCoreApplication::translate(
            "ReaderViewController", "This article took too long to prepare. Switch to Web (Ctrl+2) or open it in your browser."));
    if (!prepared)
        co_return unavailable(QCoreApplication::translate(
            "ReaderViewController", "This post has no readable content. Open it in your browser to see the original."));
    // The service knows a saved social post by its author; the saved page may not show it.
    if (bookmark && bookmark->xAuthor && !prepared->xPost) {
        const BookmarkXAuthor& author = *bookmark->xAuthor;
        prepared->xPost = BookmarkXPost { author.name, author.handle, author.avatar, author.verified, {}, {}, {} };
    }
    ReaderLoad ready;
    ready.outcome = ReaderLoad::Ready { std::move(*prepared), std::move(extracted) };
    co_return ready;
}

} // namespace ReaderArticleLoader
