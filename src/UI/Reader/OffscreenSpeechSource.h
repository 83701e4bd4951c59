#pragma once

#include "Networking/Bookmark.h"
#include "Networking/FeedItem.h"
#include "Reader/ArticleExtractor.h"
#include "Reader/SpeechScript.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <optional>

// The speech script of an article the pane shows as its live page: loaded and rendered off
// screen just as Reader mode would show it, and never shown. It has an extractor of its own,
// so that a Reader-mode load of the same article (the person switching modes while the text
// is made ready) and this load never cancel each other.
class OffscreenSpeechSource {
public:
    explicit OffscreenSpeechSource(ArticleExtractor::ServiceSources sources = ArticleExtractor::apiSources());
    ~OffscreenSpeechSource();

    // The script of `item` (of `bookmark` when one is given): empty when the article has no
    // readable text, absent when `isCurrent` turned false after a wait.
    QCoro::Task<std::optional<SpeechScript>> script(
        FeedItem item, std::optional<Bookmark> bookmark, std::function<bool()> isCurrent);

    // Made on first use: its off-screen page is costly.
    ArticleExtractor& extractor();

private:
    ArticleExtractor::ServiceSources m_sources;
    std::unique_ptr<ArticleExtractor> m_extractor;
};
