#include "Networking/APIError.h"
#include "ReaderTestExtractor.h"
#include "Reader/ReaderScriptPage.h"
#include "UI/Reader/ReaderArticleLoader.h"
#include "support/Await.h"
#include "support/ScriptPageWebModule.h"
#include "support/StaticHttpServer.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <thread>

using testing_support::await;
using testing_support::readerService;
using testing_support::readerTestExtractor;

namespace {

// The service's answer about a stored reader version, given when the test opens the gate.
QCoro::Task<APIClient::ReaderContent> noContentAfter(std::shared_ptr<QPromise<void>> gate)
{
    co_await gate->future();
    throw APIError::http(404, QString());
}

// The service's stored reader version of an article.
QCoro::Task<APIClient::ReaderContent> storedVersion(std::shared_ptr<const APIClient::ReaderContent> content)
{
    co_return *content;
}

FeedItem post(qint64 id, const char* body, bool fromThePage)
{
    FeedItem item;
    item.id = id;
    item.title = QStringLiteral("Post %1").arg(id);
    item.url = QStringLiteral("https://publisher.example/posts/%1").arg(id);
    item.content = QString::fromUtf8(body);
    item.forceFeedContent = !fromThePage;
    return item;
}

QString shownHTML(const std::optional<ReaderLoad>& load)
{
    if (!load)
        return QStringLiteral("(abandoned)");
    if (const auto* ready = std::get_if<ReaderLoad::Ready>(&load->outcome))
        return ready->article.html;
    return QStringLiteral("(unavailable) ") + std::get<ReaderLoad::Unavailable>(load->outcome).message;
}

// Two loads on one extractor, the second started while the first waits for its extraction:
// the first is abandoned, even though its caller still wants it, and leaves the extractor to
// the second, which shows its own article. Going on with the feed body would take the
// extractor from the newer load. A saved page's load has its text at once: the extraction is
// its first wait.
TEST(ReaderArticleLoader, LoadOvertakenOnItsExtractorIsAbandonedAndTheNewerOneShows)
{
    for (const bool firstIsSaved : {false, true}) {
        SCOPED_TRACE(firstIsSaved ? "saved page first" : "post first");
        testing_support::resetReaderService();
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        readerService().readerContent = [gate](qint64) { return noContentAfter(gate); };
        ArticleExtractor& extractor = readerTestExtractor();
        std::optional<Bookmark> saved;
        if (firstIsSaved) {
            saved.emplace();
            saved->id = 1;
            saved->url = QStringLiteral("https://publisher.example/saved/1");
            saved->content = QStringLiteral("<p>First saved page.</p>");
        }

        auto first = ReaderArticleLoader::load(extractor, post(1, "<p>First feed body.</p>", true), saved, [] { return true; });
        auto second = ReaderArticleLoader::load(extractor, post(2, "<p>Second article.</p>", false), std::nullopt, [] { return true; });
        gate->finish();

        EXPECT_EQ(shownHTML(await(std::move(first))), QStringLiteral("(abandoned)"));
        const QString shown = shownHTML(await(std::move(second)));
        EXPECT_TRUE(shown.contains(QStringLiteral("Second article."))) << shown.toStdString();
    }
    testing_support::resetReaderService();
}

// An article the service keeps with its author: the author goes with the text to be prepared
// and stays with the extraction. (A copy of the name destroyed twice on the way frees it under
// the extraction, which the sanitizer build reports.)
TEST(ReaderArticleLoader, TheAuthorOfAnExtractedArticleIsPreparedWithItAndKept)
{
    testing_support::resetReaderService();
    auto stored = std::make_shared<APIClient::ReaderContent>();
    stored->content = QStringLiteral("<p>Words kept by the service.</p>");
    // Made at run time: shared data that counts its owners.
    stored->byline = QStringLiteral("Ada %1").arg(QStringLiteral("Lovelace"));
    readerService().readerContent = [stored](qint64) { return storedVersion(stored); };

    std::optional<ReaderLoad> load = await(ReaderArticleLoader::load(
        readerTestExtractor(), post(3, "<p>The feed's short version.</p>", true), std::nullopt, [] { return true; }));
    ASSERT_TRUE(load);
    const auto* ready = std::get_if<ReaderLoad::Ready>(&load->outcome);
    ASSERT_NE(ready, nullptr) << shownHTML(load).toStdString();
    EXPECT_TRUE(ready->article.html.contains(QStringLiteral("Words kept by the service."))) << ready->article.html.toStdString();
    EXPECT_EQ(ready->article.byline, QStringLiteral("Ada Lovelace"));
    ASSERT_TRUE(ready->extracted);
    EXPECT_EQ(ready->extracted->byline, QStringLiteral("Ada Lovelace"));
    load.reset();
    testing_support::resetReaderService();
}

// A publisher's page with an article of six paragraphs at `path` of `site`.
void serveArticle(StaticHttpServer& site, const QString& path, const QString& title)
{
    QString paragraphs;
    for (int i = 0; i < 6; ++i)
        paragraphs += QStringLiteral("<p>Paragraph %1 of the page's own words, long enough to read as the body of "
                                     "an article rather than as its navigation or its footer.</p>")
                          .arg(i);
    site.serve(path,
        StaticHttpServer::Response(QStringLiteral("<!doctype html><html><head><title>%1</title></head><body><nav>"
                                                  "<a href=\"/\">Home</a></nav><article><h1>%1</h1>%2</article></body></html>")
                                       .arg(title, paragraphs)
                                       .toUtf8(),
            "text/html; charset=utf-8"));
}

// A post read from its publisher's page: the extraction's own run loads a fresh document for
// the script, which is no newer load of the article, so the page's article shows rather than
// the load being dropped as overtaken (the reader would wait on its skeleton for ever).
TEST(ReaderArticleLoader, APostReadFromItsPageShowsThePagesArticle)
{
    testing_support::resetReaderService();
    StaticHttpServer site;
    serveArticle(site, QStringLiteral("/posts/4"), QStringLiteral("Post 4"));
    FeedItem item = post(4, "<p>The feed's short version.</p>", true);
    item.url = site.url(QStringLiteral("/posts/4")).toString();

    const std::optional<ReaderLoad> load
        = await(ReaderArticleLoader::load(readerTestExtractor(), item, std::nullopt, [] { return true; }));
    const QString shown = shownHTML(load);
    EXPECT_TRUE(shown.contains(QStringLiteral("Paragraph 5 of the page's own words"))) << shown.toStdString();
    EXPECT_EQ(site.requestCount(QStringLiteral("/posts/4")), 1);
    testing_support::resetReaderService();
}

// The service is asked for its reader version of a post as the load starts, in the same turn,
// not once the feed body has been looked through on a worker: the request goes out before the
// GUI thread turns to showing the article's pane, and the page's article still shows.
TEST(ReaderArticleLoader, TheServiceIsAskedAsTheLoadStarts)
{
    testing_support::resetReaderService();
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    auto asked = std::make_shared<int>(0);
    readerService().readerContent = [gate, asked](qint64) {
        ++*asked;
        return noContentAfter(gate);
    };
    StaticHttpServer site;
    serveArticle(site, QStringLiteral("/posts/5"), QStringLiteral("Post 5"));
    FeedItem item = post(5, "<p>The feed's short version.</p>", true);
    item.url = site.url(QStringLiteral("/posts/5")).toString();

    auto loading = ReaderArticleLoader::load(readerTestExtractor(), item, std::nullopt, [] { return true; });
    EXPECT_EQ(*asked, 1);
    gate->finish();
    const QString shown = shownHTML(await(std::move(loading)));
    EXPECT_TRUE(shown.contains(QStringLiteral("Paragraph 5 of the page's own words"))) << shown.toStdString();
    testing_support::resetReaderService();
}

// A reader page that answers every run with one paragraph and notes, for each call, how many
// documents it had begun loading by then. Its documents load on the next turn, or fail to
// when their number is in `failing`.
class DocumentCountingPage final : public ReaderScriptPage {
public:
    using ReaderScriptPage::ReaderScriptPage;

    void loadEmptyDocument() override
    {
        const int load = ++loads;
        QTimer::singleShot(0, this, [this, load] {
            if (failing.contains(load)) {
                ++failures;
                Q_EMIT loadFailed(QStringLiteral("The document could not load."));
            } else {
                Q_EMIT documentLoaded();
            }
        });
    }
    void stop() override { }

    int loads = 0;
    int failures = 0;
    QList<int> failing;
    std::vector<int> loadsAtCalls;

protected:
    QCoro::Task<QVariant> evaluate(QString) override
    {
        loadsAtCalls.push_back(loads);
        co_return QVariant(QStringLiteral(R"({"value":{"html":"<p>One paragraph.</p>"}})"));
    }
};

QCoro::Task<ExtractedArticle> prepared(ArticleExtractor& extractor)
{
    FeedItem item;
    item.title = QStringLiteral("A post");
    co_return co_await extractor.prepare(QStringLiteral("<p>One paragraph.</p>"), item, std::nullopt);
}

// Each run has a fresh document of its own, and the next run's loads ahead, once the last run
// has its answer: the next article's script starts at once, with no load to wait for. A
// document loaded ahead that fails to load is no document: the next run loads one of its own.
TEST(ArticleExtractorDocuments, TheNextRunsDocumentLoadsAheadOfIt)
{
    QPointer<DocumentCountingPage> page;
    testing_support::ScriptPageWebModule module([&page](QObject* parent) {
        page = new DocumentCountingPage(parent);
        return page.data();
    });
    ArticleExtractor extractor(testing_support::readerServiceSources());
    ASSERT_NE(page, nullptr);
    page->failing = { 3 };

    EXPECT_EQ(await(prepared(extractor)).html, QStringLiteral("<p>One paragraph.</p>"));
    EXPECT_EQ(page->loadsAtCalls, (std::vector<int> { 1 }));
    // The second's document, before the second run starts.
    EXPECT_EQ(page->loads, 2);

    EXPECT_EQ(await(prepared(extractor)).html, QStringLiteral("<p>One paragraph.</p>"));
    EXPECT_EQ(page->loadsAtCalls, (std::vector<int> { 1, 2 }));

    // The third's document, loaded ahead, fails: the third run loads a fourth.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->failures == 1; }));
    EXPECT_EQ(await(prepared(extractor)).html, QStringLiteral("<p>One paragraph.</p>"));
    EXPECT_EQ(page->loadsAtCalls, (std::vector<int> { 1, 2, 4 }));
}

// A reader page whose document loads at once and whose script never answers, as a page busy
// with a huge article does.
class SilentPage final : public ReaderScriptPage {
public:
    explicit SilentPage(QObject* parent)
        : ReaderScriptPage(parent)
    {
        m_never.start();
    }
    void loadEmptyDocument() override
    {
        QTimer::singleShot(0, this, [this] { Q_EMIT documentLoaded(); });
    }
    void stop() override { ++stops; }
    int stops = 0;

protected:
    QCoro::Task<QVariant> evaluate(QString) override
    {
        // Ends only when the page goes, which cancels the promise.
        QFuture<void> never = m_never.future();
        co_await never;
        co_return QVariant();
    }

private:
    QPromise<void> m_never;
};

// A script that does not finish within the limit stops, and the person is told the article
// took too long, not that it has no content; a post and a bookmark alike.
TEST(ReaderArticleLoader, ScriptPastItsTimeLimitIsToldAsTooLongToPrepare)
{
    QPointer<SilentPage> page;
    testing_support::ScriptPageWebModule module([&page](QObject* parent) {
        page = new SilentPage(parent);
        return page.data();
    });
    ArticleExtractor extractor(testing_support::readerServiceSources());
    extractor.setScriptTimeLimit(std::chrono::milliseconds(50));
    ASSERT_NE(page, nullptr);
    const QString tooLong = QStringLiteral("(unavailable) This article took too long to prepare. "
                                           "Switch to Web (Ctrl+2) or open it in your browser.");
    EXPECT_EQ(shownHTML(await(ReaderArticleLoader::load(extractor, post(7, "<p>A huge article.</p>", false), std::nullopt,
                  [] { return true; }))),
        tooLong);
    Bookmark bookmark;
    bookmark.id = 8;
    bookmark.url = QStringLiteral("https://publisher.example/saved/8");
    bookmark.content = QStringLiteral("<p>A huge saved page.</p>");
    EXPECT_EQ(shownHTML(await(ReaderArticleLoader::load(extractor, post(8, "", false), bookmark, [] { return true; }))),
        tooLong);
    EXPECT_EQ(page->stops, 2);
}

// A reader page whose script takes `working` to answer while the GUI thread is held by other
// work for `held`, as a long paint beside the reader holds it.
class HeldPage final : public ReaderScriptPage {
public:
    HeldPage(std::chrono::milliseconds working, std::chrono::milliseconds held, QObject* parent)
        : ReaderScriptPage(parent)
        , m_working(working)
        , m_held(held)
    {
    }
    void loadEmptyDocument() override
    {
        QTimer::singleShot(0, this, [this] { Q_EMIT documentLoaded(); });
    }
    void stop() override { }

protected:
    QCoro::Task<QVariant> evaluate(QString) override
    {
        QTimer::singleShot(0, this, [held = m_held] { std::this_thread::sleep_for(held); });
        co_await QCoro::sleepFor(m_working);
        co_return QVariant(QStringLiteral(R"({"value":{"html":"<p>One paragraph.</p>"}})"));
    }

private:
    std::chrono::milliseconds m_working;
    std::chrono::milliseconds m_held;
};

// The time limit counts the time the script had, not the time the GUI thread was held: a
// one-paragraph article whose script answers within the limit shows, though the thread was
// held past the limit meanwhile.
TEST(ReaderArticleLoader, TimeTheGuiThreadWasHeldDoesNotCountAgainstTheLimit)
{
    testing_support::ScriptPageWebModule module(
        [](QObject* parent) { return new HeldPage(std::chrono::milliseconds(600), std::chrono::milliseconds(1500), parent); });
    ArticleExtractor extractor(testing_support::readerServiceSources());
    extractor.setScriptTimeLimit(std::chrono::milliseconds(500));
    EXPECT_EQ(shownHTML(await(ReaderArticleLoader::load(extractor, post(9, "<p>One paragraph.</p>", false), std::nullopt,
                  [] { return true; }))),
        QStringLiteral("<p>One paragraph.</p>"));
}

} // namespace
