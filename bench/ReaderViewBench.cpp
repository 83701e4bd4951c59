// Opening a long article in the reader view: the 100,000-character article of the render
// benchmark with 30 highlights to mark, from the moment its document is ready to the first
// painted frame of the view, beside a bare QTextBrowser of the same size displaying the same
// article as HTML. Both lay out what the first frame shows and the rest later. The two sides
// take turns, so both meet the same load of the machine.
// `over_bare` is the median of the view's times over the median of the browser's, `open_ms`
// the view's median; `longest_stall_ms` the longest single step of scrolling the article from
// top to bottom, each step painted. `memory_growth` is the resident memory after a second
// article was opened and closed ten times over the memory after the first time.
// Goals: `over_bare` at most 1.5, `open_ms` at most 80, `longest_stall_ms` at most 16,
// `memory_growth` at most 1.1.

#include "Networking/FeedItem.h"
#include "ReaderBenchArticle.h"
#include "Reader/ExtractedArticle.h"
#include "Reader/ReaderNode.h"
#include "UI/Reader/NativeReaderView.h"
#include "UI/Reader/ReaderTextView.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <unistd.h>

using namespace reader_bench;

namespace {

constexpr QSize viewSize { 1000, 800 };
constexpr int rounds = 9;
constexpr int highlightCount = 30;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

FeedItem post(qint64 id)
{
    FeedItem item;
    item.id = id;
    item.slug = QStringLiteral("harbour-%1").arg(id);
    item.title = QStringLiteral("The harbour and its ferries");
    item.url = QStringLiteral("https://news.example.com/%1").arg(id);
    return item;
}

ExtractedArticle extracted(const Article& source)
{
    ExtractedArticle article;
    article.html = source.html();
    article.nativeDocument = source.document();
    return article;
}

// Thirty passages spread through the article.
std::vector<ArticleExtractor::LocatedHighlight> highlights(const NativeReaderDocument& document)
{
    std::vector<ArticleExtractor::LocatedHighlight> located;
    const qint64 step = document.text.size() / highlightCount;
    for (int i = 0; i < highlightCount; ++i)
        located.push_back({ i + 1, { i * step + 40, 60 } });
    return located;
}

// A reader view that fetches no pictures: each load ends empty on a later turn.
struct ReaderWindow {
    ReaderWindow()
        : view(new NativeReaderView(&window))
    {
        view->loadImage = [](QUrl) -> QCoro::Task<QImage> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            co_return QImage();
        };
        window.resize(viewSize);
        view->setGeometry(QRect(QPoint(), viewSize));
        window.show();
    }
    QWidget window;
    NativeReaderView* view;
};

struct BareWindow {
    BareWindow()
        : browser(new QTextBrowser(&window))
    {
        window.resize(viewSize);
        browser->setGeometry(QRect(QPoint(), viewSize));
        window.show();
    }
    QWidget window;
    QTextBrowser* browser;
};

template <class Step>
double timedMs(Step step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    return double(clock.nsecsElapsed()) / 1e6;
}

void OpenReaderArticle(benchmark::State& run)
{
    const Article source;
    const ExtractedArticle article = extracted(source);
    const std::vector<ArticleExtractor::LocatedHighlight> marks = highlights(source.document());
    ReaderWindow reader;
    BareWindow bare;
    const auto openReader = [&] {
        return timedMs([&] {
            reader.view->show(post(1), article, std::nullopt, true);
            reader.view->mark(marks, std::nullopt, {});
            reader.window.repaint();
        });
    };
    const auto openBare = [&] {
        return timedMs([&] {
            bare.browser->setHtml(source.html());
            bare.window.repaint();
        });
    };
    // Fonts and glyph caches are loaded once per process, before any article is shown.
    openReader();
    openBare();
    std::vector<double> ours;
    std::vector<double> theirs;
    double longestStep = 0;
    for (auto _ : run) {
        for (int round = 0; round < rounds; ++round) {
            if (round % 2 == 0) {
                ours.push_back(openReader());
                theirs.push_back(openBare());
            } else {
                theirs.push_back(openBare());
                ours.push_back(openReader());
            }
            QApplication::processEvents();
        }
        // The rest of the article is laid out on later turns, to its end; then top to bottom, half
        // a screen at a time, each step painted.
        const QTextDocument& text = *reader.view->textView()->document();
        while (!text.lastBlock().layout() || text.lastBlock().layout()->lineCount() == 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QScrollBar* bar = reader.view->scrollView()->verticalScrollBar();
        while (bar->value() < bar->maximum()) {
            longestStep = std::max(longestStep, timedMs([&] {
                bar->setValue(bar->value() + viewSize.height() / 2);
                reader.window.repaint();
            }));
        }
    }
    run.counters["over_bare"] = median(ours) / median(theirs);
    run.counters["open_ms"] = median(ours);
    run.counters["open_min_ms"] = *std::min_element(ours.begin(), ours.end());
    run.counters["open_max_ms"] = *std::max_element(ours.begin(), ours.end());
    run.counters["bare_ms"] = median(theirs);
    run.counters["longest_stall_ms"] = longestStep;
    run.counters["rounds"] = double(ours.size());
}

void ReopenSecondArticle(benchmark::State& run)
{
    const Article source;
    const ExtractedArticle article = extracted(source);
    ReaderWindow reader;
    const auto openAndClose = [&] {
        reader.view->show(post(2), article, std::nullopt, true);
        reader.window.repaint();
        reader.view->showMessage(QStringLiteral("Closed"));
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    double first = 0;
    double last = 0;
    for (auto _ : run) {
        openAndClose();
        first = residentMiB();
        for (int i = 0; i < 10; ++i)
            openAndClose();
        last = residentMiB();
    }
    run.counters["resident_first_mib"] = first;
    run.counters["resident_after_ten_mib"] = last;
    run.counters["memory_growth"] = last / first;
}

ReaderNode node(const char* tag, std::vector<ReaderNode> children = {})
{
    return ReaderNode { QString::fromLatin1(tag), std::nullopt, std::nullopt, std::nullopt, {}, std::move(children) };
}

ReaderNode textNode(NativeReaderDocument& document, const QString& text)
{
    ReaderNode node { QStringLiteral("text"), std::nullopt, text, document.text.size(), {}, {} };
    document.text += text;
    return node;
}

void addParagraph(NativeReaderDocument& document, const QString& text)
{
    document.children.push_back(node("p", { textNode(document, text) }));
    document.text += u'\n';
}

// A paragraph, a table of 500 rows by 200 columns, a paragraph.
NativeReaderDocument bigTable()
{
    NativeReaderDocument document;
    addParagraph(document, QStringLiteral("Every sailing of the year, stop by stop."));
    std::vector<ReaderNode> rows;
    for (int r = 0; r < 500; ++r) {
        std::vector<ReaderNode> cells;
        for (int c = 0; c < 200; ++c) {
            cells.push_back(node("td", { textNode(document, QStringLiteral("%1:%2").arg(r).arg(c)) }));
            document.text += u' ';
        }
        rows.push_back(node("tr", std::move(cells)));
    }
    document.children.push_back(node("table", { node("tbody", std::move(rows)) }));
    addParagraph(document, QStringLiteral("More boats in July."));
    return document;
}

// 20 MB of text in paragraphs of a thousand characters.
NativeReaderDocument hugeArticle()
{
    NativeReaderDocument document;
    const QString sentence = QStringLiteral("The council met on Tuesday and agreed to fund the new ferry line. ");
    QString paragraph;
    while (paragraph.size() < 1000)
        paragraph += sentence;
    paragraph.truncate(1000);
    while (document.text.size() < 20'000'000)
        addParagraph(document, paragraph);
    return document;
}

// Opening a big article: the longest single step of the GUI thread from show() to the text
// laid out to its end, each turn of the event loop one step. Goal: at most 100 ms.
void OpenBigArticle(benchmark::State& run)
{
    ExtractedArticle article;
    article.html = QStringLiteral("<p>body</p>");
    article.nativeDocument = run.range(0) == 0 ? bigTable() : hugeArticle();
    ReaderWindow reader;
    double longestStep = 0;
    double total = 0;
    for (auto _ : run) {
        const double open = timedMs([&] {
            reader.view->show(post(3), article, std::nullopt, true);
            reader.window.repaint();
        });
        longestStep = open;
        total = open;
        const QTextDocument& text = *reader.view->textView()->document();
        while (!text.lastBlock().layout() || text.lastBlock().layout()->lineCount() == 0) {
            const double step = timedMs([] { QApplication::processEvents(QEventLoop::WaitForMoreEvents); });
            longestStep = std::max(longestStep, step);
            total += step;
        }
    }
    run.counters["longest_stall_ms"] = longestStep;
    run.counters["until_laid_out_ms"] = total;
}

} // namespace

BENCHMARK(OpenReaderArticle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenBigArticle)->Arg(0)->Arg(1)->ArgNames({ "huge" })->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReopenSecondArticle)->Iterations(1)->Unit(benchmark::kMillisecond);
