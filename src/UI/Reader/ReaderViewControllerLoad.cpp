// Reader mode: the article from the extractor, prepared by the reader script and shown by the
// native reader, then its highlights and the load event.

#include "UI/Reader/ReaderViewController.h"

#include "Networking/APIClient.h"
#include "Reader/ArticleExtractor.h"
#include "State/AppState.h"
#include "Support/AppError.h"
#include "UI/Reader/ArticleSpeechController.h"
#include "UI/Reader/NativeReaderView.h"
#include "UI/Reader/ReaderArticleLoader.h"
#include "UI/Reader/ReaderLoad.h"
#include "UI/Reader/ReaderWebView.h"

#include <QDateTime>
#include <QProgressBar>
#include <cmath>

void ReaderViewController::followSelection()
{
    render(false);
}

// Puts the native reader on show in its loading state before the load starts, so the previous
// article isn't left standing during the wait.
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

// Loads the article and shows it or a placeholder. A newer render makes isCurrent false, and a
// load that yields nothing ends here without touching the view.
QCoro::Task<void> ReaderViewController::runReader(FeedItem item, qint64 generation)
{
    QPointer<ReaderViewController> self(this);
    // Taken before the load, so the reported time covers fetching, preparing and opening.
    const qint64 startedMs = QDateTime::currentMSecsSinceEpoch();
    std::function<bool()> isCurrent = [self, generation] { return self && self->m_renderGeneration == generation; };
    std::optional<ReaderLoad> load = co_await loadReaderArticle(item, std::move(isCurrent));
    if (!self || !load)
        co_return;
    if (const auto* unavailable = std::get_if<ReaderLoad::Unavailable>(&load->outcome)) {
        showPlaceholder(unavailable->message);
        // Speech that was waiting for this text would wait forever, so it is stopped; one already
        // speaking has its script and goes on.
        if (m_speech.phase == ArticleSpeechController::Phase::preparing && speechIsMine())
            m_speech.stop();
        co_return;
    }
    co_await showReadyArticle(item, std::get<ReaderLoad::Ready>(std::move(load->outcome)), startedMs);
}

QCoro::Task<std::optional<ReaderLoad>> ReaderViewController::loadReaderArticle(FeedItem item, std::function<bool()> isCurrent)
{
    co_return co_await ReaderArticleLoader::load(extractor(), std::move(item), m_bookmark, std::move(isCurrent));
}

QCoro::Task<void> ReaderViewController::showReadyArticle(FeedItem item, ReaderLoad::Ready ready, qint64 startedMs)
{
    // Kept for captureSelection, which resolves selections against it. This and the use of
    // publishedAt must come before the article is moved into the shared pointer below.
    m_preparedHTML = ready.article.html;
    QPointer<ReaderViewController> self(this);
    const std::optional<Bookmark> bookmark = m_bookmark;
    // Holds the bookmark as it is now, so the way back from a video leads to this one even if
    // m_bookmark changes later.
    m_nativeReader->onReturnToPost = [self, bookmark](const FeedItem& post) {
        if (self && self->onReturnToVideoPost)
            self->onReturnToVideoPost(post, bookmark);
    };
    const FeedItem shown = bookmark ? bookmark->feedItem(ready.article.publishedAt) : item;
    // The item's own image is preferred, and the extracted lead image fills in only when there is
    // none.
    std::optional<QString> fallbackImage = item.imageURL;
    if (!fallbackImage && ready.extracted)
        fallbackImage = ready.extracted->leadImage;
    // A long article's text is built off this thread; a newer article may take the view meanwhile.
    auto article = std::make_shared<const ExtractedArticle>(std::move(ready.article));
    const bool shownNow = co_await m_nativeReader->open(shown, std::move(article), fallbackImage, true);
    if (!self || !shownNow)
        co_return;
    // Must precede restoreHighlights, because runRestore gives up while the document isn't ready.
    setDocumentReady(true);
    focusContent();
    restoreHighlights();
    // Bookmarks send no load event.
    if (bookmark)
        co_return;
    // A default that the extractor's own source replaces when it gives one. An item with an
    // article URL, no reader media and no forced feed content starts as "fallback"; the others
    // start as "feed".
    QString source = item.forceFeedContent || item.hasReaderMedia() || !item.articleURL() ? QStringLiteral("feed")
                                                                                          : QStringLiteral("fallback");
    if (ready.extracted && ready.extracted->source)
        source = *ready.extracted->source;
    const double elapsed = std::round(double(QDateTime::currentMSecsSinceEpoch() - startedMs));
    m_state.api().track(QStringLiteral("reader_load"), item.id, std::nullopt, elapsed,
        std::map<QString, QString> { { QStringLiteral("source"), source }, { QStringLiteral("client"), QStringLiteral("mac") },
            { QStringLiteral("navigation"), QStringLiteral("app") } });
}
