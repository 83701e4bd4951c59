// Reader mode: the article from the extractor, prepared by the reader script and shown by the
// native reader, then its highlights and the load event.

#include "UI/Reader/ReaderViewController.h"

#include "Networking/APIClient.h"
#include "Reader/ArticleExtractor.h"
#include "State/AppState.h"
#include "Reader/ExtractionError.h"
#include "Support/AppError.h"
#include "UI/Reader/ArticleSpeechController.h"
#include "UI/Reader/NativeReaderView.h"
#include "UI/Reader/ReaderLoad.h"
#include "UI/Reader/ReaderWebView.h"

#include <QDateTime>
#include <QProgressBar>
#include <cmath>

namespace {
ReaderLoad unavailableLoad(const QString& message)
{
    ReaderLoad load;
    load.outcome = ReaderLoad::Unavailable { message };
    return load;
}
} // namespace

void ReaderViewController::renderReader(const FeedItem& item, qint64 generation)
{
    m_progressBar->hide();
    if (m_webView)
        m_webView->hide();
    replaceWebPage(false);
    m_nativeReader->show();
    m_nativeReader->showLoading();
    runReader(item, generation);
}

QCoro::Task<void> ReaderViewController::runReader(FeedItem item, qint64 generation)
{
    QPointer<ReaderViewController> self(this);
    const qint64 startedMs = QDateTime::currentMSecsSinceEpoch();
    std::function<bool()> isCurrent = [self, generation] { return self && self->m_renderGeneration == generation; };
    const std::optional<ReaderLoad> load = co_await loadReaderArticle(item, std::move(isCurrent));
    if (!self || !load)
        co_return;
    if (const auto* unavailable = std::get_if<ReaderLoad::Unavailable>(&load->outcome)) {
        showPlaceholder(unavailable->message);
        if (m_speech.phase == ArticleSpeechController::Phase::preparing && speechIsMine())
            m_speech.stop();
        co_return;
    }
    showReadyArticle(item, *load, startedMs);
}

QCoro::Task<std::optional<ReaderLoad>> ReaderViewController::loadReaderArticle(FeedItem item, std::function<bool()> isCurrent)
{
    const std::optional<Bookmark> bookmark = m_bookmark;
    const std::optional<QString> body = bookmark ? std::optional<QString>(bookmark->content) : item.bodyHTML();
    std::optional<ExtractedArticle> extracted;
    if (!item.forceFeedContent && !item.hasReaderMedia()) {
        if (const std::optional<QUrl> url = item.articleURL()) {
            try {
                const QString rssContent = body.value_or(QString());
                extracted = co_await extractor().extract(*url, rssContent, item.id);
            } catch (const CancelledError&) {
                // A newer run of the extractor took over: this load is no longer anyone's.
                co_return std::nullopt;
            } catch (const std::exception&) {
                // The feed's own body stands in for a page that could not be read.
            }
        }
    }
    if (!isCurrent())
        co_return std::nullopt;
    QString html;
    if (extracted)
        html = extracted->html;
    else if (body)
        html = *body;
    else if (!item.hasReaderMedia())
        co_return unavailableLoad(tr("Couldn't extract this article. Switch to Web (Ctrl+2) or open it in your browser."));
    const std::optional<QString> byline = extracted ? extracted->byline : std::nullopt;
    std::optional<ExtractedArticle> prepared;
    bool timedOut = false;
    try {
        if (bookmark)
            prepared = co_await extractor().prepare(*bookmark);
        else
            prepared = co_await extractor().prepare(html, item, byline);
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
        co_return unavailableLoad(tr("This article took too long to prepare. Switch to Web (Ctrl+2) or open it in your browser."));
    if (!prepared)
        co_return unavailableLoad(tr("This post has no readable content. Open it in your browser to see the original."));
    ReaderLoad ready;
    ready.outcome = ReaderLoad::Ready { std::move(*prepared), std::move(extracted) };
    co_return ready;
}

void ReaderViewController::showReadyArticle(const FeedItem& item, const ReaderLoad& load, qint64 startedMs)
{
    const auto& ready = std::get<ReaderLoad::Ready>(load.outcome);
    m_preparedHTML = ready.article.html;
    QPointer<ReaderViewController> self(this);
    const std::optional<Bookmark> bookmark = m_bookmark;
    m_nativeReader->onReturnToPost = [self, bookmark](const FeedItem& post) {
        if (self && self->onReturnToVideoPost)
            self->onReturnToVideoPost(post, bookmark);
    };
    const FeedItem shown = bookmark ? bookmark->feedItem(ready.article.publishedAt) : item;
    std::optional<QString> fallbackImage = item.imageURL;
    if (!fallbackImage && ready.extracted)
        fallbackImage = ready.extracted->leadImage;
    m_nativeReader->show(shown, ready.article, fallbackImage, true);
    setDocumentReady(true);
    focusContent();
    restoreHighlights();
    if (bookmark)
        return;
    QString source = item.forceFeedContent || item.hasReaderMedia() || !item.articleURL() ? QStringLiteral("feed")
                                                                                          : QStringLiteral("fallback");
    if (ready.extracted && ready.extracted->source)
        source = *ready.extracted->source;
    const double elapsed = std::round(double(QDateTime::currentMSecsSinceEpoch() - startedMs));
    m_state.api().track(QStringLiteral("reader_load"), item.id, std::nullopt, elapsed,
        std::map<QString, QString> { { QStringLiteral("source"), source }, { QStringLiteral("client"), QStringLiteral("mac") },
            { QStringLiteral("navigation"), QStringLiteral("app") } });
}
