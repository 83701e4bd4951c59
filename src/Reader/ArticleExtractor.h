#pragma once

#include "Networking/APIClient.h"
#include "Networking/Bookmark.h"
#include "Networking/FeedItem.h"
#include "Networking/Highlight.h"
#include "Networking/ReaderBoilerplate.h"
#include "Reader/ExtractedArticle.h"
#include "Reader/PublisherPageFetcher.h"
#include "Reader/TextRange.h"
#include "Support/EventLoopTimeLimit.h"
#include "Support/JSONValue.h"
#include "Support/JSONWriter.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PendingRun;
class ReaderScriptPage;

// Obtains the article the reader shows, and answers the reader's questions about its text,
// through the reader script in an off-screen page of its own. For a post the service's own
// reader version comes first, else the publisher's page run through the script. At most one
// run is pending: a newer extraction or preparation supersedes it, and its caller gets a
// CancelledError. Lives on the GUI thread.
class ArticleExtractor : public QObject {
    Q_OBJECT
public:
    // Where the service's reader version and boilerplate hints of a post come from.
    struct ServiceSources {
        std::function<QCoro::Task<APIClient::ReaderContent>(qint64 itemID)> readerContent;
        std::function<QCoro::Task<ReaderBoilerplate>(qint64 itemID)> readerBoilerplate;
    };
    // The API client's; the shared one when none is given.
    static ServiceSources apiSources(APIClient& api = APIClient::shared());

    struct LocatedHighlight {
        qint64 id = 0;
        TextRange range;
        bool operator==(const LocatedHighlight&) const = default;
    };

    // How long one script run may take before it fails as timed out; time the GUI thread was
    // held by other work does not count.
    static constexpr std::chrono::milliseconds defaultScriptTimeLimit { 20000 };

    explicit ArticleExtractor(ServiceSources sources = apiSources(), QObject* parent = nullptr);
    ~ArticleExtractor() override;

    // Another limit for the script runs that start from now on.
    void setScriptTimeLimit(std::chrono::milliseconds limit) { m_timeout.setLimit(limit); }

    // Loads of an article through this extractor take turns: each takes a turn as it starts,
    // and only the newest one goes on past a wait of its own (ReaderArticleLoader).
    qint64 startLoad() { return ++m_loadTurns; }
    bool isLatestLoad(qint64 load) const { return load == m_loadTurns; }

    // Lets file addresses be read from disk, for tests; otherwise only web pages are read.
    void setReadsFiles(bool reads) { m_readsFiles = reads; }

    // Loads the page's empty document once ahead of the first run and runs the script there on
    // a small page of its own, so that the engine's page process has started and the script's
    // functions are compiled by the time an article needs them. Does nothing once work has
    // begun; a run that starts meanwhile goes ahead in a document of its own.
    void warmUp();
    // Whether the warm-up's run has ended, or a run of work went ahead in its stead.
    bool isWarm() const { return m_warm; }

    // The article of a post: the service's reader version ("shared"), else the page at
    // `address` run through the script ("local"). `rssContent` is the post's feed body ("" for
    // none). Throws CancelledError when superseded, ExtractionError, TransportError,
    // ReaderScriptError or JSONDecodeError.
    QCoro::Task<ExtractedArticle> extract(QUrl address, QString rssContent, std::optional<qint64> itemID);
    // The same with the feed body still being found: the requests go out meanwhile.
    QCoro::Task<ExtractedArticle> extract(QUrl address, QFuture<QString> rssContent, std::optional<qint64> itemID);
    // The node document of article HTML for a post, or of a bookmark's saved content.
    QCoro::Task<ExtractedArticle> prepare(QString body, FeedItem item, std::optional<QString> byline);
    QCoro::Task<ExtractedArticle> prepare(Bookmark bookmark);

    // These work on the page's current document and never disturb a pending run.
    // The selection `range` (source offsets) of prepared `html`; throws ReaderSelectionError
    // (empty) when it holds nothing to save.
    QCoro::Task<HighlightSelection> capture(QString html, TextRange range);
    // Where each highlight lies in `text`; highlights that cannot be placed are left out.
    QCoro::Task<std::vector<LocatedHighlight>> locate(QString text, std::vector<Highlight> highlights);
    // The service's link to a selected passage of the post `itemSlug`, selected in `view`.
    QCoro::Task<std::optional<QString>> selectionLink(QString itemSlug, HighlightSelection selection, QString view);

private:
    // Waits until the page holds a document with the script set up: the one loading, else a
    // new one when there is none.
    QCoro::Task<void> scriptDocument();
    // quenlarkReader.<function>(arguments...) in the script's document, made again when a
    // fresh document began loading while it ran.
    QCoro::Task<JSONValue> scriptCall(QString function, JSONArrayWriter arguments);
    void loadDocument();
    // The page's document has loaded, or failed to: the calls waiting for it go on.
    void settleDocument();
    // Once a run's document has served it, the next run's loads ahead, so that the next article
    // waits for no load. Nothing while a run is pending or a fresh document is there already.
    void loadNextDocument();
    QCoro::Task<PublisherPage> page(QUrl address);
    QCoro::Task<ReaderBoilerplate> boilerplate(std::optional<qint64> itemID);
    // The preparation the last extraction's run made of its article, for the post `item`; none
    // unless `body` is that article's markup.
    std::optional<ExtractedArticle> takeExtractionPrepared(const QString& body, const FeedItem& item,
        const std::optional<QString>& byline);
    // One script run of `arguments` (mode, body, page address, feed body, metadata, hints).
    QCoro::Task<ExtractedArticle> run(JSONArrayWriter arguments, bool hasMedia);
    // A run of mode "prepare" or "bookmark", whose arguments are written first.
    QCoro::Task<ExtractedArticle> runInOrder(QString mode, QString body, QString pageURL, JSONObjectWriter metadata,
        bool hasMedia);
    QCoro::Task<void> runExtraction();
    QCoro::Task<void> runWarmUp();
    // Ends the pending run, if any.
    void finish(std::exception_ptr error);
    void finish(ExtractedArticle article);

    ServiceSources m_sources;
    ReaderScriptPage* m_page;
    PublisherPageFetcher m_fetcher;
    EventLoopTimeLimit m_timeout { defaultScriptTimeLimit };
    std::shared_ptr<PendingRun> m_pending;
    JSONArrayWriter m_arguments;
    // The script prepares an extracted article in the extraction's own run; the preparation of
    // that same markup, which the reader asks for next, takes it instead of another run.
    struct ExtractionPrepared {
        // The extracted article's markup, which the reader's preparation names.
        QString html;
        ExtractedArticle article;
    };
    std::optional<ExtractionPrepared> m_extractionPrepared;
    bool m_hasMedia = false;
    qint64 m_generation = 0;
    // The generation whose script call has started; a second load signal does not call again.
    qint64 m_calledGeneration = 0;
    bool m_readsFiles = false;
    // The warm-up's document is loading.
    bool m_warmingUp = false;
    bool m_warm = false;
    enum class Document { none, loading, ready };
    Document m_document = Document::none;
    // No run has gone to the page's document (calls leave nothing behind in it): the next run
    // takes it as its own.
    bool m_documentFresh = false;
    // What calls wait on while the document loads. Its future outlives the extractor, so calls
    // left waiting when it goes are resumed in a later turn and end as cancelled.
    std::shared_ptr<QPromise<void>> m_documentSettling;
    // Documents the page began loading: a call sees whether its document was replaced.
    qint64 m_loads = 0;
    // Loads of an article that took a turn; apart from the documents, which a load's own run
    // begins.
    qint64 m_loadTurns = 0;
};
