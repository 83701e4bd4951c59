// Extracts the article of a 500 KB publisher page through the reader script, beside the bare
// work the engine cannot avoid: the same page handed to an off-screen page and parsed there
// once. Reports the ratio (over_bare) and the longest stall of the GUI thread while the
// extraction runs. No goal is set yet.
//
// As root the web engine needs QTWEBENGINE_DISABLE_SANDBOX=1.

#include "Reader/ArticleExtractor.h"
#include "StallMeter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>
#include <vector>

namespace {

constexpr qsizetype pageBytes = 500 * 1024;

// A news page: navigation, a sidebar and a footer of links around a long article.
QString publisherPage()
{
    QString links;
    for (int i = 0; i < 40; ++i)
        links += QStringLiteral("<li><a href=\"/section/%1\">Section %1</a></li>").arg(i);
    QString page = QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>A long story</title>"
                                  "<meta property=\"og:image\" content=\"https://images.example.com/lead.jpg\">"
                                  "<script>window.analytics = {};</script></head><body><nav><ul>%1</ul></nav>"
                                  "<aside><ul>%1</ul></aside><article><h1>A long story</h1><p class=\"byline\">By A Writer</p>")
                       .arg(links);
    QString footer = QStringLiteral("</article><footer><ul>%1</ul></footer></body></html>").arg(links);
    for (int i = 0; page.size() + footer.size() < pageBytes; ++i) {
        page += QStringLiteral("<p>Paragraph %1 tells the story on, with <a href=\"/more/%1\">a link</a>, some "
                               "<em>emphasis</em> and enough plain words to read as the body of an article rather "
                               "than as navigation, the way a long report runs on for pages.</p>")
                    .arg(i);
        if (i % 25 == 0)
            page += QStringLiteral("<figure><img src=\"/images/%1.jpg\" alt=\"Picture %1\"><figcaption>Caption %1"
                                   "</figcaption></figure><h2>Part %1</h2>")
                        .arg(i);
    }
    return page + footer;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The bare baseline: the page's markup handed to an off-screen page as a script argument and
// parsed there, nothing more.
void parseBare(QWebEnginePage& page, const QString& html)
{
    const QString code = QStringLiteral("new DOMParser().parseFromString(%1, 'text/html').body.textContent.length")
                             .arg(QString::fromUtf8(JSONArrayWriter::quoted(html)));
    bool done = false;
    page.runJavaScript(code, [&done](const QVariant&) { done = true; });
    while (!done)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

QCoro::Task<void> extractInto(ArticleExtractor& extractor, QUrl address, std::optional<ExtractedArticle>* article)
{
    *article = co_await extractor.extract(address, QString(), std::nullopt);
}

void PublisherPageExtraction(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const QString html = publisherPage();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.html"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(html.toUtf8());
    file.close();

    ArticleExtractor extractor(ArticleExtractor::ServiceSources {});
    extractor.setReadsFiles(true);
    QWebEnginePage bare;
    bool loaded = false;
    QObject::connect(&bare, &QWebEnginePage::loadFinished, [&loaded] { loaded = true; });
    bare.setHtml(QStringLiteral("<!doctype html><html><body></body></html>"));
    while (!loaded)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);

    const auto extractOnce = [&] {
        std::optional<ExtractedArticle> article;
        const QCoro::Task<void> running = extractInto(extractor, QUrl::fromLocalFile(path), &article);
        while (!article)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return article->textLength;
    };
    extractOnce(); // the engine's first start is not part of any round

    std::vector<double> extractions;
    std::vector<double> bares;
    Stalls stalls;
    qint64 textLength = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        parseBare(bare, html);
        bares.push_back(double(clock.nsecsElapsed()) / 1e6);

        StallMeter meter;
        clock.restart();
        textLength = extractOnce();
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        extractions.push_back(elapsed);
        stalls.add(meter.stalls());
        state.SetIterationTime(elapsed / 1000);
    }
    state.counters["over_bare"] = median(extractions) / median(bares);
    state.counters["longest_stall_ms"] = stalls.longestMs;
    state.counters["bare_ms"] = median(bares);
    state.counters["page_kb"] = double(html.toUtf8().size()) / 1024;
    state.counters["text_chars"] = double(textLength);
}

BENCHMARK(PublisherPageExtraction)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
