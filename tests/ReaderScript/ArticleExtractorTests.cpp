/*
 * Drives the article extractor and checks where an article comes from, what is kept of it, and
 * which call gives way when another starts. Tests set the answers of a shared test service, start
 * a task and wait for it with await(); the service counts its requests, so a test can also show
 * that it was not asked. Stored service content comes before the publisher's page, and a feed body
 * replaces a page that holds much less. Preparation then turns the extracted HTML into the
 * reader's native document. Most tests share one extractor, so calls made through it can cancel
 * each other.
 */
#include "Networking/APIError.h"
#include "Networking/TransportError.h"
#include "ReaderTestExtractor.h"
#include "Reader/ExtractionError.h"
#include "Support/AppError.h"
#include "support/Await.h"
#include "support/DemoPages.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <memory>

using testing_support::await;
using testing_support::readerService;
using testing_support::readerTestExtractor;

namespace {

// A reader content answer that waits until the test opens the gate.
struct Gate {
    // Shared because a QPromise cannot be copied, while the service's answer function, which
    // captures it, must be copyable. The waiting coroutine holds it too, so it can outlive the
    // gate.
    std::shared_ptr<QPromise<void>> promise = std::make_shared<QPromise<void>>();
    Gate() { promise->start(); }
    // May be called once; finishing the promise lets the coroutine that awaits its future go on.
    void open() { promise->finish(); }
};

// Takes both arguments by value: they are kept in the coroutine's frame while it is suspended,
// where references to the caller's temporaries would dangle.
QCoro::Task<APIClient::ReaderContent> contentAfter(std::shared_ptr<QPromise<void>> gate, APIClient::ReaderContent content)
{
    co_await gate->future();
    co_return content;
}

// Has nothing to wait for, so the answer is ready as soon as the call returns.
QCoro::Task<APIClient::ReaderContent> contentNow(APIClient::ReaderContent content)
{
    co_return content;
}

// Takes an exception_ptr so that one helper can throw errors of different types, each caught later
// as the type it was made with.
QCoro::Task<APIClient::ReaderContent> failing(std::exception_ptr error)
{
    std::rethrow_exception(error);
    // Not reached, but its co_return makes this function a coroutine. Without it the error would
    // be thrown by the call itself and not when the task is awaited.
    co_return {};
}

// The boilerplate counterpart of contentNow().
QCoro::Task<ReaderBoilerplate> hints(ReaderBoilerplate boilerplate)
{
    co_return boilerplate;
}

// Title and byline are fixed, so a test can tell that they came from the service and not from a
// page.
APIClient::ReaderContent content(const QString& html)
{
    return { html, QStringLiteral("Service title"), QStringLiteral("Service byline") };
}

class ArticleExtractorTest : public ::testing::Test {
protected:
    // The service is shared by the tests; without this, the answers and request counts of one test
    // would carry over to the next.
    void SetUp() override { testing_support::resetReaderService(); }

    static QUrl page(const QString& name) { return testing_support::demoPage(name); }

    // A publisher page written to a file, read through the extractor's file seam.
    QUrl file(const QString& html)
    {
        // One fixed name, truncated on each write: a second call in the same test replaces the
        // first page.
        const QString path = folder.filePath(QStringLiteral("page.html"));
        // Closed and flushed when this function returns, so the extractor finds the whole page on
        // disk.
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(html.toUtf8());
        return QUrl::fromLocalFile(path);
    }

    // Consumes the task and is true only if it ended with CancelledError. Another standard
    // exception is recorded as a failure with its message; a task that succeeds just gives false,
    // which the caller's expectation then reports. Cancellation is caught first so that it is not
    // taken for an ordinary failure.
    template <class T>
    static bool isCancelled(QCoro::Task<T> task)
    {
        try {
            await(std::move(task));
        } catch (const CancelledError&) {
            return true;
        } catch (const std::exception& error) {
            ADD_FAILURE() << "failed with " << error.what() << " instead of a cancellation";
        }
        return false;
    }

    // Removed together with the test object, so a page file lasts exactly as long as its test.
    QTemporaryDir folder;
};

TEST_F(ArticleExtractorTest, ServiceReaderContentComesFirstAndNoPageIsFetched)
{
    // Ignores the item's ID, since only one item is asked about.
    readerService().readerContent = [](qint64) { return contentNow(content(QStringLiteral("<p>Stored \u00e9</p>"))); };
    // A closed port: fetching it would fail the extraction.
    const ExtractedArticle article = await(readerTestExtractor().extract(QUrl(QStringLiteral("http://127.0.0.1:1/")), QString(), 5));
    EXPECT_EQ(article.source, QStringLiteral("shared"));
    EXPECT_EQ(article.html, QStringLiteral("<p>Stored \u00e9</p>"));
    // Counts the markup as well: 3 units for the opening tag, 8 for the text and 4 for the closing
    // tag. The accented letter is one UTF-16 unit, where UTF-8 would make the sum 16.
    EXPECT_EQ(article.textLength, 15);
    EXPECT_EQ(article.title, QStringLiteral("Service title"));
    EXPECT_EQ(article.byline, QStringLiteral("Service byline"));
    // The hints serve to strip a fetched page, and here no page was read.
    EXPECT_EQ(readerService().boilerplateRequests, 0);
}

// The answer is a function and not a ready task because a task can be awaited only once and cannot
// be copied, while parameters are made once and kept for the whole run.
struct ContentFailure {
    const char* name;
    std::function<QCoro::Task<APIClient::ReaderContent>(qint64)> answer;
    bool fetchesPage;
};

class ReaderContentFailure : public ArticleExtractorTest, public ::testing::WithParamInterface<ContentFailure> { };

// Only the service's refusal (422) ends the extraction; every other failure, and an empty
// reader version, lead to the publisher's page.
TEST_P(ReaderContentFailure, LeadsToThePageUnlessTheServiceRefused)
{
    readerService().readerContent = GetParam().answer;
    auto extraction = readerTestExtractor().extract(page(QStringLiteral("article")), QString(), 5);
    // The fallback cases end inside this branch; what follows is for the refusal alone.
    if (GetParam().fetchesPage) {
        const ExtractedArticle article = await(std::move(extraction));
        EXPECT_EQ(article.source, QStringLiteral("local"));
        EXPECT_TRUE(article.html.contains(QStringLiteral("The article that the redirects lead to.")));
        // The hints are still asked for, although the same service has just failed to give the
        // content.
        EXPECT_EQ(readerService().boilerplateRequests, 1);
        return;
    }
    try {
        await(std::move(extraction));
        // FAIL() returns from the test, so the request count below is checked only after the
        // expected error.
        FAIL() << "the extraction succeeded";
    } catch (const ExtractionError& error) {
        // The reader is given a message about the publisher and the same kind of error as for a
        // page that is not found, not the service's status code.
        EXPECT_EQ(error.kind(), ExtractionError::Kind::navigationFailed);
        EXPECT_EQ(error.message(), QStringLiteral("The publisher did not return an article"));
    }
    EXPECT_EQ(readerService().boilerplateRequests, 0);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores. In the last case the request itself succeeds, and the empty HTML alone sends the
// extraction on to the page.
INSTANTIATE_TEST_SUITE_P(ArticleExtractor, ReaderContentFailure,
    ::testing::Values(
        ContentFailure { "Refused422", [](qint64) { return failing(std::make_exception_ptr(APIError::http(422, QString()))); }, false },
        ContentFailure { "Missing404", [](qint64) { return failing(std::make_exception_ptr(APIError::http(404, QString()))); }, true },
        ContentFailure { "Broken500", [](qint64) { return failing(std::make_exception_ptr(APIError::http(500, QString()))); }, true },
        ContentFailure { "NoAnswer", [](qint64) { return failing(std::make_exception_ptr(APIError::transport(QStringLiteral("down")))); }, true },
        ContentFailure { "EmptyContent", [](qint64) { return contentNow(content(QString())); }, true }),
    [](const auto& info) { return std::string(info.param.name); });

// Both service requests are made for an item's ID, so without one neither can be sent and the page
// is the first source tried.
TEST_F(ArticleExtractorTest, WithoutAnItemIDTheServiceIsNotAsked)
{
    const ExtractedArticle article = await(readerTestExtractor().extract(page(QStringLiteral("article")), QString(), std::nullopt));
    EXPECT_EQ(article.source, QStringLiteral("local"));
    EXPECT_EQ(readerService().readerContentRequests, 0);
    EXPECT_EQ(readerService().boilerplateRequests, 0);
}

// With no item ID and no feed body the page is the only source, so its failure has to reach the
// caller as an error and not as an empty article.
TEST_F(ArticleExtractorTest, PageAnsweringNotFoundGivesNoArticle)
{
    try {
        await(readerTestExtractor().extract(page(QStringLiteral("no-such-page")), QString(), std::nullopt));
        FAIL() << "the extraction succeeded";
    } catch (const ExtractionError& error) {
        EXPECT_EQ(error.kind(), ExtractionError::Kind::navigationFailed);
    }
}

// Pairs a demo page with text that comes out right only if the page's bytes are decoded in the
// correct charset.
struct DeclaredCharset {
    const char* name;
    QString page;
    QString text;
};

class PageCharsetExtraction : public ArticleExtractorTest, public ::testing::WithParamInterface<DeclaredCharset> { };

TEST_P(PageCharsetExtraction, PageKeepsItsText)
{
    const ExtractedArticle article = await(readerTestExtractor().extract(page(GetParam().page), QString(), std::nullopt));
    EXPECT_TRUE(article.html.contains(GetParam().text)) << article.html.toStdString();
}

// The last case expects a replacement character: where nothing declares a charset the page is read
// as UTF-8, and a byte that does not fit is replaced rather than read in some guessed charset.
INSTANTIATE_TEST_SUITE_P(ArticleExtractor, PageCharsetExtraction,
    ::testing::Values(
        DeclaredCharset { "Windows1252ByHeader", QStringLiteral("windows-1252"), QStringLiteral("Caf\u00e9 \u201cquoted\u201d \u2013 na\u00efve") },
        DeclaredCharset { "ShiftJISByMeta", QStringLiteral("shift-jis"), QStringLiteral("\u65e5\u672c\u8a9e\u306e\u30da\u30fc\u30b8") },
        DeclaredCharset { "UTF16ByByteOrderMark", QStringLiteral("utf-16"), QStringLiteral("Gr\u00fc\u00dfe aus UTF-16") },
        DeclaredCharset { "UndeclaredIsUTF8", QStringLiteral("undeclared"), QStringLiteral("Caf\ufffd au lait") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArticleExtractorTest, PageArticleLosesTheSiteBoilerplateAndKeepsItsLeadImage)
{
    ReaderBoilerplate boilerplate;
    // The text matches the page's closing paragraph exactly, and that paragraph is what the
    // extraction has to drop.
    boilerplate.blocks.push_back({ QStringLiteral("Subscribe to the Daily Harbour newsletter"), QStringLiteral("p"), QStringLiteral("end") });
    readerService().readerBoilerplate = [boilerplate](qint64) { return hints(boilerplate); };
    QString paragraphs;
    // Each paragraph has about 140 characters, so twelve of them make an obvious article body and
    // pass the length of 1000 checked at the end.
    for (int i = 0; i < 12; ++i)
        paragraphs += QStringLiteral("<p>Paragraph %1 of the harbour story, with enough words in it to read as the article "
                                     "body that a reader wants to see, and not as a list of links.</p>").arg(i);
    const QUrl address = file(QStringLiteral(
        "<html><head><title>Harbour story</title><meta property=\"og:title\" content=\"The harbour story\">"
        "<meta property=\"article:published_time\" content=\"2026-02-03T04:05:06Z\"></head><body>"
        "<nav><a href=\"/\">Home</a> <a href=\"/news\">News</a></nav><article><h1>The harbour story</h1>"
        "<p class=\"byline\">By Ann Author</p><figure><img src=\"https://images.example.com/harbour.jpg\" alt=\"Boats\">"
        "<figcaption>The harbour at dawn</figcaption></figure>%1"
        "<p>Subscribe to the Daily Harbour newsletter</p></article><script>track()</script></body></html>")
                                 .arg(paragraphs));
    // The item ID is given so that the hints can be asked for.
    const ExtractedArticle article = await(readerTestExtractor().extract(address, QString(), 9));
    EXPECT_EQ(readerService().readerContentRequests, 0); // a file has no reader version
    EXPECT_EQ(readerService().boilerplateRequests, 1);
    EXPECT_EQ(article.source, QStringLiteral("local"));
    // Agrees with the page's metadata and heading, not with its shorter title element, "Harbour
    // story".
    EXPECT_EQ(article.title, QStringLiteral("The harbour story"));
    // The picture leaves the extraction as separate fields: its address, its alternative text and
    // the caption from the figure around it.
    EXPECT_EQ(article.leadImage, QStringLiteral("https://images.example.com/harbour.jpg"));
    EXPECT_EQ(article.leadImageAlt, QStringLiteral("Boats"));
    EXPECT_EQ(article.leadImageCaption, QStringLiteral("The harbour at dawn"));
    EXPECT_EQ(article.publishedAt, QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6), Qt::UTC));
    // Numbering starts at 0, so this is the last paragraph, which shows that the removal stops at
    // the boilerplate right behind it.
    EXPECT_TRUE(article.html.contains(QStringLiteral("Paragraph 11 of the harbour story")));
    EXPECT_FALSE(article.html.contains(QStringLiteral("Subscribe")));
    EXPECT_FALSE(article.html.contains(QStringLiteral("track()")));
    EXPECT_GT(article.textLength, 1000);
}

// The body holds a %1 where the test puts its paragraphs. A missing byline and an empty one are
// different inputs: the first says nothing about the author, the second gives an author with no
// name.
struct PreparedPage {
    const char* name;
    QString body;
    FeedItem item;
    std::optional<QString> byline;
};

// GoogleTest finds this overload by the argument's type and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const PreparedPage& page, std::ostream* out)
{
    *out << page.name;
}

// ID and address are fixed, so the cases differ only in the title and date that a preparation may
// take from the post.
FeedItem postWith(const QString& title, std::optional<QDateTime> publishedAt)
{
    FeedItem item;
    item.id = 12;
    item.title = title;
    item.url = QStringLiteral("https://news.example.com/harbour");
    item.publishedAt = publishedAt;
    return item;
}

class ExtractionPreparation : public ArticleExtractorTest, public ::testing::WithParamInterface<PreparedPage> { };

// The extraction's run prepares its article ahead; the reader's preparation of that article
// then gives what a run of its own gives, the post's title, author and date included.
TEST_P(ExtractionPreparation, MatchesAPreparationOfItsOwn)
{
    // The number appears twice in each paragraph, and arg() fills in both places. The links and
    // emphasis give the two preparations structure to agree on, not just plain text.
    QString paragraphs;
    for (int i = 0; i < 8; ++i)
        paragraphs += QStringLiteral("<p>Paragraph %1 of the ferry story, with enough words in it to read as the body of "
                                     "an article, a <a href=\"/ferries/%1\">link</a> and <em>some emphasis</em>.</p>").arg(i);
    // This run also leaves a preparation behind in the shared extractor, which the next call picks
    // up.
    const ExtractedArticle extracted = await(readerTestExtractor().extract(file(GetParam().body.arg(paragraphs)), QString(), std::nullopt));
    const FeedItem& item = GetParam().item;
    // Has to be the first preparation after the extraction and be given its HTML unchanged, since
    // the one made ahead belongs to exactly that body.
    const ExtractedArticle ahead = await(readerTestExtractor().prepare(extracted.html, item, GetParam().byline));
    // The preparation made ahead serves once: this one runs the script.
    const ExtractedArticle own = await(readerTestExtractor().prepare(extracted.html, item, GetParam().byline));
    EXPECT_EQ(ahead.html, own.html);
    EXPECT_EQ(ahead.title, own.title);
    EXPECT_EQ(ahead.byline, own.byline);
    EXPECT_EQ(ahead.publishedAt, own.publishedAt);
    EXPECT_EQ(ahead.leadImage, own.leadImage);
    EXPECT_EQ(ahead.leadImageAlt, own.leadImageAlt);
    EXPECT_EQ(ahead.leadImageCaption, own.leadImageCaption);
    // Compares whole documents by value. Two missing documents would be equal as well, which is
    // why the presence of one is asserted further down.
    EXPECT_EQ(ahead.nativeDocument, own.nativeDocument);
    EXPECT_EQ(ahead.nativeCaption, own.nativeCaption);
    EXPECT_EQ(ahead.textLength, own.textLength);
    ASSERT_TRUE(ahead.nativeDocument);
    EXPECT_TRUE(ahead.nativeDocument->text.contains(QStringLiteral("Paragraph 7 of the ferry story")));
}

// The first post's time has 800 milliseconds, so a preparation that dropped the fraction would
// differ from one that kept it. The second case has neither title, date nor author to take over,
// and adds right-to-left text and a picture with a relative address.
INSTANTIATE_TEST_SUITE_P(ArticleExtractor, ExtractionPreparation,
    ::testing::Values(
        PreparedPage { "LeadPictureWithCaption",
            QStringLiteral("<html><head><title>Ferries</title></head><body><article><h1>Ferries</h1><figure>"
                           "<img src=\"https://images.example.com/ferry.jpg\" alt=\"A ferry\"><figcaption>The "
                           "<em>morning</em> ferry</figcaption></figure>%1</article></body></html>"),
            postWith(QStringLiteral("The ferries"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 800), Qt::UTC)),
            QStringLiteral("Ann Author") },
        PreparedPage { "RightToLeftWithoutTitleOrAuthor",
            QStringLiteral("<html dir=\"rtl\" lang=\"ar\"><body><main><article>%1<p><img "
                           "src=\"/relative.jpg\"></p></article></main></body></html>"),
            postWith(QString(), std::nullopt), std::nullopt },
        PreparedPage { "EmptyAuthorLeavesNone",
            QStringLiteral("<html><body><article>%1</article></body></html>"),
            postWith(QStringLiteral("Ferries"), std::nullopt), QString() },
        // What markup writes with care: a preformatted block's first line break, a no-break
        // space, quotes and ampersands in attributes, text that is not markup, and a player.
        PreparedPage { "MarkupWrittenWithCare",
            QStringLiteral("<html><body><article>%1<pre>\n\n  indented\n</pre><p>a&nbsp;b &amp; c &lt;d&gt; "
                           "<a href=\"/q?a=1&amp;b=2\" title='say \"hi\" &amp; go'>link</a></p>"
                           "<xmp><b>not bold</b> & more</xmp><iframe src=\"https://www.youtube.com/embed/abc\">"
                           "</iframe><p>After the player.</p></article></body></html>"),
            postWith(QStringLiteral("Ferries"), std::nullopt), std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

// The preparation an extraction made ahead serves only the body it was made from: a preparation
// of another body, as when the load that extracted was given up for another article, gets that
// body's article, and the one made ahead still serves its own.
TEST_F(ArticleExtractorTest, APreparationMadeAheadServesOnlyItsOwnBody)
{
    // Long enough to be taken for an article, and numbered so that the last paragraph can be
    // looked for at the end.
    QString paragraphs;
    for (int i = 0; i < 8; ++i)
        paragraphs += QStringLiteral("<p>Paragraph %1 of the ferry story, with enough words in it to read as the body of "
                                     "an article about the harbour and its boats.</p>").arg(i);
    const ExtractedArticle extracted = await(readerTestExtractor().extract(
        file(QStringLiteral("<html><body><article>%1</article></body></html>").arg(paragraphs)), QString(), std::nullopt));
    const FeedItem item = postWith(QStringLiteral("Ferries"), std::nullopt);
    // Comes between the extraction and its own preparation, so the one made ahead is still unused
    // when a different body is asked for.
    const ExtractedArticle other = await(readerTestExtractor().prepare(QStringLiteral("<p>Another article altogether.</p>"), item, std::nullopt));
    ASSERT_TRUE(other.nativeDocument);
    // The exact text shows that nothing of the ferry story got in. The line break at the end
    // closes the paragraph.
    EXPECT_EQ(other.nativeDocument->text, QStringLiteral("Another article altogether.\n"));
    // The body from the extraction again, which the call in between must neither have replaced nor
    // mixed up with its own.
    const ExtractedArticle own = await(readerTestExtractor().prepare(extracted.html, item, std::nullopt));
    ASSERT_TRUE(own.nativeDocument);
    EXPECT_TRUE(own.nativeDocument->text.contains(QStringLiteral("Paragraph 7 of the ferry story")));
}

// The page's article is 17 characters long and the feed's body well over a hundred, so the feed's
// version is taken even though the page was read without error.
TEST_F(ArticleExtractorTest, FeedBodyStandsInForAPageThatHoldsMuchLess)
{
    const QUrl address = file(QStringLiteral("<html><body><article><p>Subscribers only.</p></article></body></html>"));
    const QString feedBody = QStringLiteral("<p>The whole story as the feed carries it, far longer than the teaser "
                                            "that the publisher's page shows to readers without an account.</p>");
    const ExtractedArticle article = await(readerTestExtractor().extract(address, feedBody, std::nullopt));
    EXPECT_TRUE(article.html.contains(QStringLiteral("The whole story as the feed carries it")));
    EXPECT_FALSE(article.html.contains(QStringLiteral("Subscribers only")));
}

TEST_F(ArticleExtractorTest, NewerExtractionCancelsTheOneWaitingForTheService)
{
    Gate gate;
    // Captures the promise and not the gate, so the answer shares ownership of what it waits for.
    readerService().readerContent = [promise = gate.promise](qint64) {
        return contentAfter(promise, content(QStringLiteral("<p>Old</p>")));
    };
    auto first = readerTestExtractor().extract(page(QStringLiteral("article")), QString(), 1);
    // The second extraction is answered at once, while the first one's answer stays behind the
    // gate.
    readerService().readerContent = [](qint64) { return contentNow(content(QStringLiteral("<p>New</p>"))); };
    auto second = readerTestExtractor().extract(page(QStringLiteral("article")), QString(), 2);
    // Opened before the first task is awaited: its old content does arrive, and the task must
    // still end as cancelled and not return it.
    gate.open();
    EXPECT_TRUE(isCancelled(std::move(first)));
    EXPECT_EQ(await(std::move(second)).html, QStringLiteral("<p>New</p>"));
}

TEST_F(ArticleExtractorTest, PreparationCancelsAnExtractionStillFetchingItsPage)
{
    // Has a feed body to fall back on, so an extraction that took the cancelled fetch for an
    // ordinary failure could still return an article. It must end as cancelled instead.
    auto extraction = readerTestExtractor().extract(page(QStringLiteral("article")), QStringLiteral("<p>Feed body</p>"), std::nullopt);
    auto preparation = readerTestExtractor().prepare(QStringLiteral("<p>Prepared</p>"), FeedItem(), std::nullopt);
    EXPECT_TRUE(isCancelled(std::move(extraction)));
    EXPECT_EQ(await(std::move(preparation)).html, QStringLiteral("<p>Prepared</p>"));
}

// Neither task is awaited before the second call, so the first run is still waiting when the newer
// one takes its place.
TEST_F(ArticleExtractorTest, NewerRunCancelsTheOneWaitingForTheScript)
{
    auto first = readerTestExtractor().prepare(QStringLiteral("<p>First</p>"), FeedItem(), std::nullopt);
    auto second = readerTestExtractor().prepare(QStringLiteral("<p>Second</p>"), FeedItem(), std::nullopt);
    EXPECT_TRUE(isCancelled(std::move(first)));
    EXPECT_EQ(await(std::move(second)).html, QStringLiteral("<p>Second</p>"));
}

// Has only a quote and no stored position, so it has to be found by searching the text.
Highlight foxHighlight()
{
    Highlight highlight;
    highlight.id = 3;
    highlight.quote = QStringLiteral("brown fox");
    return highlight;
}

// "The quick " takes 10 units, so the quote "brown fox" is at 10 with a length of 9.
const QString foxText = QStringLiteral("The quick brown fox jumps.");

// A call made while a run's fresh document loads waits for the script there, and leaves the run
// to finish.
TEST_F(ArticleExtractorTest, CaptureAndLocateLeaveAPendingRunPending)
{
    // Not awaited until the end, so that it is still pending while the highlight is being located.
    auto run = readerTestExtractor().prepare(QStringLiteral("<p>Still pending</p>"), FeedItem(), std::nullopt);
    const auto located = await(readerTestExtractor().locate(foxText, { foxHighlight() }));
    ASSERT_EQ(located.size(), 1u);
    EXPECT_EQ(located.front().range.location, 10);
    // Unlike a second preparation, locating a highlight does not cancel the run: it still delivers
    // its own article.
    EXPECT_EQ(await(std::move(run)).html, QStringLiteral("<p>Still pending</p>"));
}

// A page that has loaded nothing yet loads the script's document for the call.
TEST_F(ArticleExtractorTest, LocateBeforeAnyRunLoadsTheScriptsDocument)
{
    // A new extractor, because the shared one may already have loaded the document in an earlier
    // test.
    ArticleExtractor extractor(testing_support::readerServiceSources());
    const auto located = await(extractor.locate(foxText, { foxHighlight() }));
    ASSERT_EQ(located.size(), 1u);
    EXPECT_EQ(located.front().range, (TextRange { 10, 9 }));
}

// A call waiting for the script's document ends as cancelled when its extractor goes first:
// it is never left suspended, holding what it was given.
TEST_F(ArticleExtractorTest, ACallWaitingForTheDocumentEndsWhenItsExtractorGoes)
{
    // Held by pointer so that it can be destroyed while its task is still waiting.
    auto extractor = std::make_unique<ArticleExtractor>(testing_support::readerServiceSources());
    QCoro::Task<std::vector<ArticleExtractor::LocatedHighlight>> located = extractor->locate(foxText, { foxHighlight() });
    extractor.reset();
    // The task outlives its extractor here. Were it left suspended, this wait would have nothing
    // to end it.
    EXPECT_TRUE(isCancelled(std::move(located)));
}

} // namespace
