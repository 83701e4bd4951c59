// Opening articles in Reader mode as a person reads. Each round launches the signed-in
// application (bench_reader_open_app) against the local service with its demo data: its main
// window's first frame, the reader engine's warm-up on its own after that frame, then ten posts
// opened one after the other from the feed's list, each with a click on its row and back to the
// list with the mouse's back button, each through its publisher's page (with pictures) on a host
// not yet connected, and the reader script; an article's time runs from the click to the frame
// that paints its text. That frame, not the end of the content's 180 ms slide, ends the open: the
// text is painted within the slide, and a person reads it from then on. After each, the same
// article's page is set into a bare QTextBrowser of the reader's size in the same process, to its
// first painted frame. Both times are taken as their frame ends, not when the application next
// looks. Then it scrolls four pictured
// channel lists to their ends and opens one more post of the feed. Each round also launches the
// same application to its first frame alone, before any warm-up, in turns with the first, so
// that both meet the same load of the machine.
// `first_over_warm` is the first article's time over the median of the nine others;
// `warm_open_over_bare` the median of those nine over the median of their bare browsers;
// `after_browse_over_warm` the open after the lists over the median of the nine;
// `warmup_longest_stall_ms` the longest turn of the GUI thread from the first frame to the end of
// the warm-up (`warmup_longest_work_ms` the most CPU time the thread used in one, which a loaded
// machine does not inflate); `warmup_launch_cost` the launch to the first frame beside the same
// launch that ends there, without the warm-up. Each is the median over the rounds, with the
// rounds' lowest and highest as `_min` and `_max`.
// Goals: `first_over_warm` at most 1.3, `warm_open_over_bare` at most 2.0,
// `after_browse_over_warm` at most 1.3, `warmup_longest_stall_ms` at most 16,
// `warmup_launch_cost` at most 1.05.
// A second benchmark times the extraction step of a publisher page of 100 KB with pictures, as
// the reader takes it (the page read, a fresh document loaded, the page's article extracted and
// prepared as the node document the reader renders, decoded in the application), beside the
// page-extraction library's own parse of the same page in the same engine, given it the same way
// (a fresh document with the library installed, the page as a script argument, parsed there and
// its article found): `extract_over_library`.
// `extract_over_library_fastest` is the ratio of the fastest rounds of each.
// `extract_over_library` has a regression bound of 1.8, not a goal: the extraction does more than
// the library's parse (its own hints, the node document the reader renders, the article's
// preparation), its median over 130 real publisher pages is about 63 ms, and this fair
// comparison gives 1.38 to 1.84 from run to run on a shared machine.
//
// As root the web engine needs QTWEBENGINE_DISABLE_SANDBOX=1.

#include "AppProcess.h"
#include "BrowsingDemoData.h"
#include "LocalService.h"
#include "Networking/FeedItem.h"
#include "Reader/ArticleExtractor.h"
#include "Support/JSONWriter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int timeoutMs = 120000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// As root the engine of this process runs without the sandbox that root is refused.
void useSandboxlessEngine()
{
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

struct Launch {
    double firstFrameMs = 0;
    std::multimap<QByteArray, double> figures;
};

// Starts the application process: the time to its line "shown" at its first frame, then, unless
// it ends there, its figures up to "done".
Launch launch(const QStringList& arguments, const QProcessEnvironment& environment, bool firstFrameOnly)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_reader_open_app"), arguments);
    Launch result;
    if (app_process::nextLine(process, timeoutMs) != "shown") {
        process.kill();
        process.waitForFinished();
        throw std::runtime_error("the application said something else than \"shown\"");
    }
    result.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    if (!firstFrameOnly)
        result.figures = app_process::figures(process, timeoutMs);
    app_process::finish(process, timeoutMs);
    return result;
}

std::vector<double> all(const std::multimap<QByteArray, double>& figures, const char* name)
{
    std::vector<double> values;
    const auto [from, to] = figures.equal_range(name);
    for (auto figure = from; figure != to; ++figure)
        values.push_back(figure->second);
    return values;
}

// The median of the rounds' values under `name`, their lowest as `name_min` and highest as
// `name_max`.
void summarize(benchmark::State& state, const std::string& name, const std::vector<double>& rounds)
{
    const auto [lowest, highest] = std::minmax_element(rounds.begin(), rounds.end());
    state.counters[name] = median(rounds);
    state.counters[name + "_min"] = *lowest;
    state.counters[name + "_max"] = *highest;
}

// More loopback hosts than the articles each round opens, so that each comes from one of its own.
constexpr int publisherHosts = 32;

void ReaderOpen(benchmark::State& state)
{
    const QTemporaryDir data;
    LocalService service;
    try {
        browsing_demo_data::write(data.path());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    service.setDemoDataFolder(data.path());
    service.setPublisherHosts(publisherHosts);
    if (!service.start()) {
        state.SkipWithError("the local service did not start");
        return;
    }
    const QTemporaryDir home;
    const QProcessEnvironment environment = app_process::environment(home.path());
    const QStringList arguments { service.baseUrl().toString() };
    const QStringList firstFrameArguments = arguments + QStringList { QStringLiteral("--first-frame") };

    std::map<std::string, std::vector<double>> rounds;
    try {
        // Once each first, so that both find their libraries in the page cache.
        launch(firstFrameArguments, environment, true);
        bool warmFirst = true;
        for (auto _ : state) {
            Launch warmed;
            Launch bare;
            if (warmFirst) {
                warmed = launch(arguments, environment, false);
                bare = launch(firstFrameArguments, environment, true);
            } else {
                bare = launch(firstFrameArguments, environment, true);
                warmed = launch(arguments, environment, false);
            }
            warmFirst = !warmFirst;
            const std::vector<double> opens = all(warmed.figures, "open");
            const std::vector<double> bares = all(warmed.figures, "bare");
            if (opens.size() < 2 || bares.size() != opens.size())
                throw std::runtime_error("the application opened too few articles");
            const double first = opens.front();
            const double warm = median(std::vector<double>(opens.begin() + 1, opens.end()));
            const double warmBare = median(std::vector<double>(bares.begin() + 1, bares.end()));
            const double afterBrowse = app_process::figure(warmed.figures, "browsed_open");
            rounds["first_open_ms"].push_back(first);
            rounds["warm_open_ms"].push_back(warm);
            rounds["bare_open_ms"].push_back(warmBare);
            rounds["after_browse_open_ms"].push_back(afterBrowse);
            rounds["first_over_warm"].push_back(first / warm);
            rounds["warm_open_over_bare"].push_back(warm / warmBare);
            rounds["after_browse_over_warm"].push_back(afterBrowse / warm);
            rounds["warmup_longest_stall_ms"].push_back(app_process::figure(warmed.figures, "warmup_stall"));
            rounds["warmup_longest_work_ms"].push_back(app_process::figure(warmed.figures, "warmup_work"));
            rounds["warmup_launch_cost"].push_back(warmed.firstFrameMs / bare.firstFrameMs);
            state.SetIterationTime(first / 1000);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    for (const auto& [name, values] : rounds)
        summarize(state, name, values);
}

BENCHMARK(ReaderOpen)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A publisher's page of about `bytes`: navigation, a sidebar and a footer of links around an
// article with a picture every few paragraphs.
QString publisherPage(qsizetype bytes)
{
    QString links;
    for (int i = 0; i < 30; ++i)
        links += QStringLiteral("<li><a href=\"https://news.example.com/section/%1\">Section %1</a></li>").arg(i);
    QString page = QStringLiteral("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>The harbour at dawn</title>"
                                  "<meta property=\"og:image\" content=\"https://images.example.com/lead.jpg\">"
                                  "<meta name=\"author\" content=\"A Writer\"></head><body><header><nav><ul>%1</ul></nav>"
                                  "</header><aside><ul>%1</ul></aside><main><article><h1>The harbour at dawn</h1>"
                                  "<p class=\"byline\">By A Writer</p>")
                       .arg(links);
    const QString footer = QStringLiteral("</article></main><footer><ul>%1</ul></footer></body></html>").arg(links);
    for (int i = 0; page.size() + footer.size() < bytes; ++i) {
        if (i % 8 == 0)
            page += QStringLiteral("<figure><img src=\"https://images.example.com/%1.jpg\" alt=\"Picture %1\" width=\"800\" "
                                   "height=\"500\"><figcaption>The quay in the morning, picture %1</figcaption></figure>")
                        .arg(i);
        if (i % 8 == 4)
            page += QStringLiteral("<h2>Part %1</h2>").arg(i);
        page += QStringLiteral("<p>Paragraph %1 tells the story on, with <a href=\"https://news.example.com/more/%1\">a "
                               "link</a>, some <em>emphasis</em>, <strong>a strong word</strong> and enough plain words "
                               "to read as the body of an article rather than as navigation.</p>")
                    .arg(i);
    }
    return page + footer;
}

QString readabilitySource()
{
    QFile file(QStringLiteral(QUENLARK_READABILITY_SCRIPT));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the page-extraction library cannot be read");
    return QString::fromUtf8(file.readAll());
}

template <class Done>
void waitFor(Done done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// The library alone, given the page as the extraction's run is given it: a fresh empty document
// with the library installed as the reader script is (at document ready, in the application's
// script world), then the page handed over as a script argument, parsed there and its article
// found. Each run of the extraction has such a document, loaded ahead of it, in which the script's
// code starts cold; so does each run here.
class LibraryPage {
public:
    LibraryPage()
    {
        QWebEngineScript script;
        script.setSourceCode(readabilitySource() + QStringLiteral(";globalThis.Readability = Readability;"));
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(false);
        m_page.scripts().insert(script);
        QObject::connect(&m_page, &QWebEnginePage::loadFinished, [this] { m_loaded = true; });
    }

    // A fresh document, with the library installed and not yet run.
    void loadFreshDocument()
    {
        m_loaded = false;
        m_page.setHtml(QStringLiteral("<!doctype html><html><head></head><body></body></html>"));
        waitFor([this] { return m_loaded; });
    }

    // The length of the article's text the library found in the current document.
    qint64 parse(const QString& html)
    {
        return evaluate(QStringLiteral("new Readability(new DOMParser().parseFromString(%1, 'text/html')).parse()"
                                       ".textContent.length")
                            .arg(QString::fromUtf8(JSONArrayWriter::quoted(html))))
            .toLongLong();
    }

private:
    QVariant evaluate(const QString& code)
    {
        std::optional<QVariant> result;
        m_page.runJavaScript(code, QWebEngineScript::ApplicationWorld, [&result](const QVariant& value) { result = value; });
        waitFor([&] { return result.has_value(); });
        return *result;
    }

    QWebEnginePage m_page;
    bool m_loaded = false;
};

QCoro::Task<void> extractionStep(ArticleExtractor& extractor, QUrl address, std::optional<ExtractedArticle>* article)
{
    const ExtractedArticle extracted = co_await extractor.extract(address, QString(), std::nullopt);
    FeedItem item;
    item.id = 1;
    item.title = QStringLiteral("The harbour at dawn");
    item.url = address.toString();
    *article = co_await extractor.prepare(extracted.html, item, extracted.byline);
}

void ExtractionStep(benchmark::State& state)
{
    useSandboxlessEngine();
    const QString html = publisherPage(100 * 1024);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.html"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0) {
        state.SkipWithError("the page cannot be written");
        return;
    }
    file.close();

    ArticleExtractor extractor(ArticleExtractor::ServiceSources {});
    extractor.setReadsFiles(true);
    std::optional<LibraryPage> library;
    try {
        library.emplace();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const auto extractOnce = [&] {
        std::optional<ExtractedArticle> article;
        const QCoro::Task<void> running = extractionStep(extractor, QUrl::fromLocalFile(path), &article);
        waitFor([&] { return article.has_value(); });
        return article->nativeDocument ? article->nativeDocument->text.size() : 0;
    };
    // The engines' first runs are no part of any round.
    extractOnce();
    library->loadFreshDocument();
    library->parse(html);

    std::vector<double> extractions;
    std::vector<double> libraries;
    std::vector<double> librariesAgain;
    qint64 textLength = 0;
    qint64 libraryLength = 0;
    for (auto _ : state) {
        // The extraction's fresh document is loaded ahead of its run: so is the library's.
        library->loadFreshDocument();
        QElapsedTimer clock;
        clock.start();
        libraryLength = library->parse(html);
        libraries.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        library->parse(html);
        librariesAgain.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        textLength = extractOnce();
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        extractions.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    if (textLength == 0 || libraryLength == 0)
        state.SkipWithError("no article was found");
    state.counters["extract_over_library"] = median(extractions) / median(libraries);
    // The same of the least disturbed rounds, which a loaded machine leaves apart from the median.
    state.counters["extract_over_library_fastest"]
        = *std::min_element(extractions.begin(), extractions.end()) / *std::min_element(libraries.begin(), libraries.end());
    state.counters["library_ms"] = median(libraries);
    // The library's run again in a document where it ran before: no part of the ratio, since
    // every run of the extraction has a fresh document.
    state.counters["library_again_ms"] = median(librariesAgain);
    state.counters["extract_ms"] = median(extractions);
    state.counters["text_chars"] = double(textLength);
}

BENCHMARK(ExtractionStep)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
