#include "Reader/ArticleExtractor.h"

#include "Networking/APIError.h"
#include "Networking/ServiceDate.h"
#include "Networking/TransportError.h"
#include "Platform/HeapLimits.h"
#include "Platform/WebModule.h"
#include "Reader/ExtractionError.h"
#include "Reader/PendingRun.h"
#include "Reader/ReaderScriptError.h"
#include "Reader/ReaderScriptPage.h"
#include "Reader/ReaderSelectionError.h"
#include "Support/AppConfig.h"
#include "Support/AppError.h"
#include "Support/DetachedTask.h"
#include "Support/JSONReader.h"
#include "Support/JSONValue.h"
#include "Support/RunInBackground.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QPointer>
#include <QStringDecoder>
#include <QThreadPool>

namespace {
JSONObjectWriter emptyBoilerplate()
{
    JSONObjectWriter hints;
    hints.add(QStringLiteral("blocks"), JSONArrayWriter());
    return hints;
}

JSONArrayWriter runArguments(const QString& mode, const QString& body, const QString& pageURL,
    const QString& rssContent, const JSONObjectWriter& metadata, const JSONObjectWriter& boilerplate)
{
    JSONArrayWriter arguments;
    arguments.append(mode);
    arguments.append(body);
    arguments.append(pageURL);
    arguments.append(rssContent);
    arguments.append(metadata);
    arguments.append(boilerplate);
    return arguments;
}

// A publisher's page in small: a heading, a picture with its caption, paragraphs with links
// and emphasis, and the navigation around them, for the warm-up's run to go every way an
// article goes.
QString warmUpPage()
{
    QString paragraphs;
    for (int i = 0; i < 6; ++i)
        paragraphs += QStringLiteral("<p>Paragraph %1 of the story, with <a href=\"/more/%1\">a link</a>, "
                                     "<em>some emphasis</em> and enough words to read as the body of an article.</p>")
                          .arg(i);
    return QStringLiteral("<!doctype html><html lang=\"en\"><head><title>A story</title></head><body><nav><a href=\"/\">"
                          "Home</a></nav><article><h1>A story</h1><p class=\"byline\">By A Writer</p><figure><img "
                          "src=\"/picture.jpg\" alt=\"A picture\"><figcaption>A caption</figcaption></figure>%1"
                          "<ul><li>One</li><li>Two</li></ul></article><footer><p>Footer</p></footer></body></html>")
        .arg(paragraphs);
}

// The service's reader version as an article of its own.
ExtractedArticle sharedArticle(const APIClient::ReaderContent& content)
{
    ExtractedArticle article;
    article.title = content.title;
    article.byline = content.byline;
    article.html = content.content;
    article.textLength = content.content.size();
    article.source = QStringLiteral("shared");
    return article;
}

bool refusesArticle(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError& apiError) {
        return apiError.kind() == APIError::Kind::http && apiError.status() == 422;
    } catch (...) {
        return false;
    }
}

// "yyyy-MM-ddTHH:mm:ssZ".
QString internetDate(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString webOrigin()
{
    return AppConfig::webOrigin().toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
        | QUrl::StripTrailingSlash);
}

std::optional<QDateTime> publicationDate(const FeedItem& item)
{
    return item.publishedAt ? item.publishedAt : item.createdAt;
}

bool isInteger(const JSONValue& value)
{
    return value.type() == JSONValue::Type::Number && value.toInt64().has_value();
}

// The preparation that an extraction's run made of its article, whose markup is the article's
// `html` but for the range "cut"; none when the run made none or it does not read.
std::optional<ExtractedArticle> extractionPrepared(const JSONValue& result, const QString& html)
{
    const std::optional<JSONValue> prepared = result.find(QStringLiteral("prepared"));
    const std::optional<JSONValue> cut = prepared ? prepared->find(QStringLiteral("cut")) : std::nullopt;
    if (!cut || cut->type() != JSONValue::Type::Array)
        return std::nullopt;
    const std::vector<JSONValue> bounds = cut->elements();
    if (bounds.size() != 2 || !isInteger(bounds[0]) || !isInteger(bounds[1]))
        return std::nullopt;
    const qint64 start = *bounds[0].toInt64();
    const qint64 end = *bounds[1].toInt64();
    if (start < 0 || end < start || end > html.size())
        return std::nullopt;
    try {
        // Whether an empty article may stand is the post's to say (takeExtractionPrepared).
        return ExtractedArticle::fromScriptResult(*prepared, html.left(start) + html.mid(end), true);
    } catch (const std::exception&) {
        // The reader's own run of "prepare" reports it.
        return std::nullopt;
    }
}

struct DecodedRun {
    ExtractedArticle article;
    std::optional<ExtractedArticle> prepared;
};
} // namespace

ArticleExtractor::ServiceSources ArticleExtractor::apiSources(APIClient& api)
{
    return {
        [&api](qint64 itemID) { return api.readerContent(itemID); },
        [&api](qint64 itemID) { return api.readerBoilerplate(itemID); },
    };
}

ArticleExtractor::ArticleExtractor(ServiceSources sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_page(WebModule::shared().createReaderScriptPage(this))
{
    connect(&m_timeout, &EventLoopTimeLimit::expired, this, [this] {
        m_page->stop();
        finish(std::make_exception_ptr(ExtractionError::timedOut()));
    });
    connect(m_page, &ReaderScriptPage::documentLoaded, this, [this] {
        m_document = Document::ready;
        if (std::exchange(m_warmingUp, false))
            detach(runWarmUp());
        else
            detach(runExtraction());
        settleDocument();
    });
    connect(m_page, &ReaderScriptPage::loadFailed, this, [this](const QString& description) {
        m_document = Document::none;
        m_documentFresh = false;
        finish(std::make_exception_ptr(ExtractionError::navigationFailed(description)));
        settleDocument();
    });
}

ArticleExtractor::~ArticleExtractor()
{
    finish(std::make_exception_ptr(CancelledError()));
    settleDocument();
}

void ArticleExtractor::warmUp()
{
    // A run loads a document of its own; its load supersedes this one.
    if (m_generation == 0 && !m_pending) {
        m_warmingUp = true;
        loadDocument();
    }
}

QCoro::Task<void> ArticleExtractor::runWarmUp()
{
    if (m_pending || m_generation != 0)
        co_return;
    QPointer<ArticleExtractor> self(this);
    m_documentFresh = false;
    try {
        // Nothing comes of the result; the first article's run is what it prepares for.
        co_await m_page->call(QStringLiteral("run"), runArguments(QStringLiteral("extract"), warmUpPage(),
            QStringLiteral("https://quenlark.invalid/warm-up"), QString(), JSONObjectWriter(), emptyBoilerplate()));
    } catch (...) {
        // A run that started meanwhile loaded its own document over this one.
    }
    if (!self)
        co_return;
    self->m_warm = true;
    self->loadNextDocument();
    // The engine's start freed much of what it took; at idle that is worth giving back.
    HeapLimits::returnFreeMemory();
}

QCoro::Task<ExtractedArticle> ArticleExtractor::extract(QUrl address, QString rssContent, std::optional<qint64> itemID)
{
    return extract(std::move(address), QtFuture::makeReadyFuture(std::move(rssContent)), itemID);
}

QCoro::Task<ExtractedArticle> ArticleExtractor::extract(QUrl address, QFuture<QString> rssContent,
    std::optional<qint64> itemID)
{
    finish(std::make_exception_ptr(CancelledError()));
    m_extractionPrepared.reset();
    const qint64 generation = ++m_generation;
    QPointer<ArticleExtractor> self(this);
    const auto superseded = [self, generation] { return !self || self->m_generation != generation; };

    if (itemID && !address.isLocalFile()) {
        std::optional<APIClient::ReaderContent> content;
        std::exception_ptr failure;
        try {
            content = co_await m_sources.readerContent(*itemID);
        } catch (...) {
            failure = std::current_exception();
        }
        if (superseded())
            throw CancelledError();
        if (failure && refusesArticle(failure))
            throw ExtractionError::navigationFailed(ExtractionError::noArticleText());
        if (content && !content->content.isEmpty())
            co_return sharedArticle(*content);
    }
    if (superseded())
        throw CancelledError();

    // The hints come in while the page does.
    QCoro::Task<ReaderBoilerplate> hints = boilerplate(itemID);
    const PublisherPage page = co_await self->page(address);
    const ReaderBoilerplate blocks = co_await std::move(hints);
    const QString feedBody = co_await rssContent;
    if (superseded())
        throw CancelledError();

    JSONObjectWriter boilerplateJSON;
    blocks.encode(boilerplateJSON);
    ExtractedArticle article = co_await self->run(runArguments(QStringLiteral("extract"), page.html,
        page.address.toString(QUrl::FullyEncoded), feedBody, JSONObjectWriter(), boilerplateJSON), false);
    article.source = QStringLiteral("local");
    co_return article;
}

QCoro::Task<ExtractedArticle> ArticleExtractor::prepare(QString body, FeedItem item, std::optional<QString> byline)
{
    if (std::optional<ExtractedArticle> prepared = takeExtractionPrepared(body, item, byline))
        co_return std::move(*prepared);
    JSONObjectWriter metadata;
    metadata.add(QStringLiteral("title"), item.title);
    metadata.add(QStringLiteral("byline"), byline.value_or(QString()));
    metadata.add(QStringLiteral("hasMedia"), item.hasReaderMedia());
    metadata.addOptional(QStringLiteral("articleUrl"), item.url);
    if (const std::optional<QDateTime> date = publicationDate(item))
        metadata.add(QStringLiteral("publishedAt"), internetDate(*date));
    co_return co_await runInOrder(QStringLiteral("prepare"), std::move(body),
        item.url.value_or(QStringLiteral("about:blank")), std::move(metadata), item.hasReaderMedia());
}

std::optional<ExtractedArticle> ArticleExtractor::takeExtractionPrepared(const QString& body, const FeedItem& item,
    const std::optional<QString>& byline)
{
    if (!m_extractionPrepared || m_extractionPrepared->html != body)
        return std::nullopt;
    ExtractedArticle article = std::exchange(m_extractionPrepared, std::nullopt)->article;
    // Nothing to show is no article unless the post has media of its own: a run of its own
    // reports it.
    if (article.html.isEmpty() && !article.leadImage && !item.hasReaderMedia())
        return std::nullopt;
    // It stands for a run: it supersedes the pending one as a run would.
    finish(std::make_exception_ptr(CancelledError()));
    ++m_generation;
    // What the script copies from the metadata of a preparation: text that is not empty, and the
    // date in the form it is sent in.
    if (!item.title.isEmpty())
        article.title = item.title;
    if (byline && !byline->isEmpty())
        article.byline = *byline;
    if (const std::optional<QDateTime> date = publicationDate(item))
        article.publishedAt = ServiceDate::parseInternetDateTime(internetDate(*date));
    return article;
}

QCoro::Task<ExtractedArticle> ArticleExtractor::prepare(Bookmark bookmark)
{
    JSONObjectWriter metadata;
    metadata.add(QStringLiteral("title"), bookmark.title);
    metadata.add(QStringLiteral("excerpt"), bookmark.excerpt);
    co_return co_await runInOrder(QStringLiteral("bookmark"), bookmark.content, bookmark.url, std::move(metadata), false);
}

QCoro::Task<ExtractedArticle> ArticleExtractor::runInOrder(QString mode, QString body, QString pageURL,
    JSONObjectWriter metadata, bool hasMedia)
{
    // This run supersedes the pending one now, though it starts only once its arguments are
    // written, and a newer one supersedes it meanwhile.
    finish(std::make_exception_ptr(CancelledError()));
    const qint64 generation = ++m_generation;
    QPointer<ArticleExtractor> self(this);
    // A long body takes a while to escape: it is written off this thread. (Named: the compiler
    // destroys a temporary inside a wait twice.)
    auto write = [mode, body, pageURL, metadata] {
        return runArguments(mode, body, pageURL, QString(), metadata, emptyBoilerplate());
    };
    JSONArrayWriter arguments = co_await resultInBackground(*QThreadPool::globalInstance(), std::move(write));
    if (!self || self->m_generation != generation)
        throw CancelledError();
    co_return co_await self->run(std::move(arguments), hasMedia);
}

QCoro::Task<PublisherPage> ArticleExtractor::page(QUrl address)
{
    if (!address.isLocalFile() || !m_readsFiles)
        co_return co_await m_fetcher.fetch(address);
    QFile file(address.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        throw TransportError(QNetworkReply::ContentNotFoundError, file.errorString());
    QStringDecoder utf8(QStringDecoder::Utf8);
    PublisherPage page { utf8.decode(file.readAll()), address };
    if (utf8.hasError())
        throw TransportError(QNetworkReply::UnknownContentError, QStringLiteral("The file is not UTF-8 text"));
    co_return page;
}

QCoro::Task<ReaderBoilerplate> ArticleExtractor::boilerplate(std::optional<qint64> itemID)
{
    if (!itemID)
        co_return ReaderBoilerplate();
    try {
        co_return co_await m_sources.readerBoilerplate(*itemID);
    } catch (...) {
        // Without hints the script still finds the article.
        co_return ReaderBoilerplate();
    }
}

QCoro::Task<ExtractedArticle> ArticleExtractor::run(JSONArrayWriter arguments, bool hasMedia)
{
    finish(std::make_exception_ptr(CancelledError()));
    m_warmingUp = false;
    m_warm = true;
    m_extractionPrepared.reset();
    ++m_generation;
    m_arguments = std::move(arguments);
    m_hasMedia = hasMedia;
    auto pending = std::make_shared<PendingRun>();
    m_pending = pending;
    // A document no run has gone to yet, loaded ahead, is this run's own; else one loads now.
    if (!m_documentFresh)
        loadDocument();
    m_documentFresh = false;
    m_timeout.start();
    if (m_document == Document::ready)
        detach(runExtraction());
    co_return co_await pending->outcome();
}

QCoro::Task<void> ArticleExtractor::runExtraction()
{
    if (!m_pending || m_calledGeneration == m_generation)
        co_return;
    const qint64 generation = m_generation;
    m_calledGeneration = generation;
    const bool hasMedia = m_hasMedia;
    QPointer<ArticleExtractor> self(this);
    try {
        const QString answer = co_await m_page->answer(QStringLiteral("run"), m_arguments);
        // The answer of a long article is read off this thread, its node tree decoded there in
        // the same turn, and so is that of the preparation an extraction's run made. The work
        // is named: the compiler destroys a temporary inside a wait twice.
        auto decode = [answer, hasMedia] {
            const JSONValue result = ReaderScriptPage::value(answer);
            DecodedRun decoded { ExtractedArticle::fromScriptResult(result, hasMedia), std::nullopt };
            decoded.prepared = extractionPrepared(result, decoded.article.html);
            return decoded;
        };
        DecodedRun decoded = co_await resultInBackground(*QThreadPool::globalInstance(), std::move(decode));
        if (self && self->m_generation == generation) {
            if (decoded.prepared)
                self->m_extractionPrepared = ExtractionPrepared { decoded.article.html, std::move(*decoded.prepared) };
            self->finish(std::move(decoded.article));
        }
    } catch (...) {
        if (self && self->m_generation == generation)
            self->finish(std::current_exception());
    }
    if (self)
        self->loadNextDocument();
}

void ArticleExtractor::finish(std::exception_ptr error)
{
    m_timeout.stop();
    if (const std::shared_ptr<PendingRun> pending = std::exchange(m_pending, nullptr))
        pending->fail(std::move(error));
}

void ArticleExtractor::finish(ExtractedArticle article)
{
    m_timeout.stop();
    if (const std::shared_ptr<PendingRun> pending = std::exchange(m_pending, nullptr))
        pending->finish(std::move(article));
}

void ArticleExtractor::loadDocument()
{
    ++m_loads;
    m_document = Document::loading;
    m_documentFresh = true;
    m_page->loadEmptyDocument();
}

void ArticleExtractor::loadNextDocument()
{
    if (!m_pending && !m_documentFresh)
        loadDocument();
}

QCoro::Task<void> ArticleExtractor::scriptDocument()
{
    // A call into a document still loading finds no script there.
    if (m_document == Document::ready)
        co_return;
    if (m_document == Document::none)
        loadDocument();
    if (!m_documentSettling) {
        m_documentSettling = std::make_shared<QPromise<void>>();
        m_documentSettling->start();
    }
    QFuture<void> settled = m_documentSettling->future();
    co_await settled;
}

void ArticleExtractor::settleDocument()
{
    if (const std::shared_ptr<QPromise<void>> settling = std::exchange(m_documentSettling, nullptr))
        settling->finish();
}

QCoro::Task<JSONValue> ArticleExtractor::scriptCall(QString function, JSONArrayWriter arguments)
{
    QPointer<ArticleExtractor> self(this);
    for (;;) {
        co_await self->scriptDocument();
        if (!self)
            throw CancelledError();
        const qint64 loads = self->m_loads;
        try {
            co_return co_await self->m_page->call(function, arguments);
        } catch (const ReaderScriptError&) {
            // A run's fresh document replaced the one the call went to, before the script set
            // itself up there: the call is made again in the new one.
            if (!self || self->m_loads == loads)
                throw;
        }
    }
}

QCoro::Task<HighlightSelection> ArticleExtractor::capture(QString html, TextRange range)
{
    JSONArrayWriter arguments;
    arguments.append(html);
    arguments.append(range.location);
    arguments.append(range.end());
    const JSONValue result = co_await scriptCall(QStringLiteral("capture"), std::move(arguments));
    if (result.isNull())
        throw ReaderSelectionError(ReaderSelectionError::Kind::empty);
    co_return HighlightSelection::decode(JSONObjectReader(result));
}

QCoro::Task<std::vector<ArticleExtractor::LocatedHighlight>> ArticleExtractor::locate(QString text,
    std::vector<Highlight> highlights)
{
    JSONArrayWriter items;
    for (const Highlight& highlight : highlights) {
        JSONObjectWriter item;
        item.add(QStringLiteral("id"), highlight.id);
        item.add(QStringLiteral("quote"), highlight.quote);
        item.add(QStringLiteral("prefix"), highlight.prefix);
        item.add(QStringLiteral("suffix"), highlight.suffix);
        items.append(item);
    }
    JSONArrayWriter arguments;
    arguments.append(text);
    arguments.append(items);
    const JSONValue result = co_await scriptCall(QStringLiteral("locate"), std::move(arguments));
    std::vector<LocatedHighlight> located;
    if (result.type() != JSONValue::Type::Array)
        co_return located;
    for (const JSONValue& element : result.elements()) {
        const std::optional<JSONValue> id = element.find(QStringLiteral("id"));
        const std::optional<JSONValue> range = id ? element.find(QStringLiteral("range")) : std::nullopt;
        if (!id || !isInteger(*id) || !range || range->type() != JSONValue::Type::Array)
            continue;
        const std::vector<JSONValue> bounds = range->elements();
        if (bounds.size() != 2)
            continue;
        const JSONValue& start = bounds[0];
        const JSONValue& end = bounds[1];
        if (!isInteger(start) || !isInteger(end) || *end.toInt64() < *start.toInt64())
            continue;
        located.push_back({ *id->toInt64(), TextRange { *start.toInt64(), *end.toInt64() - *start.toInt64() } });
    }
    co_return located;
}

QCoro::Task<std::optional<QString>> ArticleExtractor::selectionLink(QString itemSlug, HighlightSelection selection,
    QString view)
{
    JSONObjectWriter selectionJSON;
    selection.encode(selectionJSON);
    JSONArrayWriter arguments;
    arguments.append(webOrigin());
    arguments.append(itemSlug);
    arguments.append(selectionJSON);
    arguments.append(view);
    const JSONValue result = co_await scriptCall(QStringLiteral("selectionLink"), std::move(arguments));
    co_return result.type() == JSONValue::Type::String ? std::optional(result.toString()) : std::nullopt;
}
