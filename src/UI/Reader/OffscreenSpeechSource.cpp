/*
 * Loads an article through ReaderArticleLoader, builds it in a short-lived NativeReaderRenderer
 * and wraps the rendered content in a SpeechScript. The extractor is created on first request and
 * reused by later calls.
 */
#include "UI/Reader/OffscreenSpeechSource.h"

#include "Reader/NativeReaderRenderer.h"
#include "UI/Reader/ReaderArticleLoader.h"

OffscreenSpeechSource::OffscreenSpeechSource(ArticleExtractor::ServiceSources sources)
    : m_sources(std::move(sources))
{
}

OffscreenSpeechSource::~OffscreenSpeechSource() = default;

ArticleExtractor& OffscreenSpeechSource::extractor()
{
    if (!m_extractor)
        m_extractor = std::make_unique<ArticleExtractor>(m_sources);
    return *m_extractor;
}

QCoro::Task<std::optional<SpeechScript>> OffscreenSpeechSource::script(
    FeedItem item, std::optional<Bookmark> bookmark, std::function<bool()> isCurrent)
{
    const std::optional<ReaderLoad> load = co_await ReaderArticleLoader::load(extractor(), item, bookmark, isCurrent);
    if (!load)
        co_return std::nullopt;
    // An unavailable article yields an empty script, which callers can tell from the nullopt of an
    // abandoned load.
    const auto* ready = std::get_if<ReaderLoad::Ready>(&load->outcome);
    if (!ready)
        co_return SpeechScript();
    NativeReaderRenderer renderer;
    // The bookmark, when given, supplies the feed item, dated by the loaded article.
    renderer.build(bookmark ? bookmark->feedItem(ready->article.publishedAt) : item, ready->article, std::nullopt, false);
    co_return SpeechScript(renderer.content());
}
