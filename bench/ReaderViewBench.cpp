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
#include "Reader/ArticleExtractor.h"
#include "Reader/ExtractedArticle.h"
#include "Reader/ReaderNode.h"
#include "Reader/ReaderScriptPage.h"
#include "StallMeter.h"
#include "Support/JSONWriter.h"
#include "UI/Reader/NativeReaderView.h"
#include "UI/Reader/ReaderArticleLoader.h"
#include "UI/Reader/ReaderTextView.h"
#include "Networking/APIClient.h"
#include "State/AppState.h"
#include "UI/Collections/RelatedBookmarksViewController.h"
#include "support/FakeAPICredentials.h"
#include "support/FakeAPITransport.h"
#include <QListWidget>
#include "support/ScriptPageWebModule.h"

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
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <stdexcept>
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

// The node in the reader script's JSON.
JSONObjectWriter encoded(const ReaderNode& node)
{
    JSONObjectWriter json;
    json.add(QStringLiteral("tag"), node.tag);
    json.addOptional(QStringLiteral("text"), node.text);
    if (node.start)
        json.add(QStringLiteral("start"), *node.start);
    if (!node.children.empty()) {
        JSONArrayWriter children;
        for (const ReaderNode& child : node.children)
            children.append(encoded(child));
        json.add(QStringLiteral("children"), children);
    }
    return json;
}

// What the reader script answers for `document`: the envelope of a "prepare" run.
QString scriptAnswer(const NativeReaderDocument& document, const QString& html)
{
    JSONArrayWriter children;
    for (const ReaderNode& node : document.children)
        children.append(encoded(node));
    JSONObjectWriter nativeDocument;
    nativeDocument.add(QStringLiteral("text"), document.text);
    nativeDocument.add(QStringLiteral("children"), children);
    JSONObjectWriter value;
    value.add(QStringLiteral("html"), html);
    value.add(QStringLiteral("nativeDocument"), nativeDocument);
    value.add(QStringLiteral("textLength"), qint64(document.text.size()));
    JSONObjectWriter envelope;
    envelope.add(QStringLiteral("value"), value);
    return QString::fromUtf8(envelope.toJson());
}

// A reader page whose script answers every call at once with the same text, as the page
// process would hand it over; its document loads on the next turn.
class AnsweringPage final : public ReaderScriptPage {
public:
    AnsweringPage(QString answer, QObject* parent)
        : ReaderScriptPage(parent)
        , m_answer(std::move(answer))
    {
    }
    void loadEmptyDocument() override
    {
        QTimer::singleShot(0, this, [this] { Q_EMIT documentLoaded(); });
    }
    void stop() override { }

protected:
    QCoro::Task<QVariant> evaluate(QString) override { co_return QVariant(m_answer); }

private:
    QString m_answer;
};

// The markup the node document stands for, as big as the body the page is sent.
QString markupOf(const NativeReaderDocument& document)
{
    QString html = QStringLiteral("<p>");
    html += document.text.toHtmlEscaped();
    html += QStringLiteral("</p>");
    return html;
}

// Loads the article of `item`, or of the saved page `bookmark`, as Reader mode does and opens it
// in `view`; whether it shows.
QCoro::Task<bool> loadAndOpen(ArticleExtractor& extractor, NativeReaderView& view, FeedItem item, std::optional<Bookmark> bookmark)
{
    std::function<bool()> isCurrent = [] { return true; };
    std::optional<ReaderLoad> load;
    try {
        load = co_await ReaderArticleLoader::load(extractor, item, std::move(bookmark), std::move(isCurrent));
    } catch (...) {
    }
    if (!load || !std::holds_alternative<ReaderLoad::Ready>(load->outcome))
        co_return false;
    auto article = std::make_shared<const ExtractedArticle>(std::move(std::get<ReaderLoad::Ready>(load->outcome).article));
    co_return co_await view.open(item, std::move(article), std::nullopt, true);
}

// Turns the event loop while `open` opens an article in `view`, then until its text is laid out
// to its end and `settled` holds; false when the article did not open.
bool openAndLayOut(NativeReaderView& view, std::function<QCoro::Task<bool>()> open, std::function<bool()> settled = [] { return true; })
{
    std::optional<bool> opened;
    auto opening = [](std::function<QCoro::Task<bool>()> open, std::optional<bool>& opened) -> QCoro::Task<void> {
        opened = co_await open();
    };
    QCoro::Task<void> task = opening(std::move(open), opened);
    while (!opened)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!*opened)
        return false;
    const QTextDocument& text = *view.textView()->document();
    while (!text.lastBlock().layout() || text.lastBlock().layout()->lineCount() == 0 || !settled())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return true;
}

// Opening a big article as Reader mode does, from the reader script's answer (read, decoded,
// built into text) to the text laid out to its end: a table of 500 rows by 200 columns, or 20 MB
// of text. `longest_stall_ms` is the longest time the GUI thread did not turn its event loop
// (StallMeter), `longest_work_ms` the most CPU time it used in one of those gaps.
// `resident_open_mib` is the resident memory with the article open, `resident_closed_mib` three
// seconds after another article took its place.
// Goal: `longest_stall_ms` at most 100.
void OpenBigArticle(benchmark::State& run)
{
    const NativeReaderDocument document = run.range(0) == 0 ? bigTable() : hugeArticle();
    const QString html = markupOf(document);
    // The article has no players, so nothing else is asked of the module.
    testing_support::ScriptPageWebModule module(
        [answer = scriptAnswer(document, html)](QObject* parent) { return new AnsweringPage(answer, parent); });
    ArticleExtractor extractor(ArticleExtractor::ServiceSources {});
    FeedItem item = post(3);
    item.content = html;
    item.forceFeedContent = true;
    ReaderWindow reader;
    // Fonts and glyph caches are loaded once per process, before any article is shown.
    NativeReaderDocument small;
    addParagraph(small, QStringLiteral("A first article, with a table."));
    small.children.push_back(node("table", { node("tr", { node("th", { textNode(small, QStringLiteral("Stop")) }) }) }));
    ExtractedArticle first;
    first.nativeDocument = small;
    reader.view->show(post(4), first, std::nullopt, true);
    reader.window.repaint();
    QApplication::processEvents();
    Stalls stalls;
    double total = 0;
    for (auto _ : run) {
        QElapsedTimer clock;
        clock.start();
        StallMeter meter;
        if (!openAndLayOut(*reader.view, [&] { return loadAndOpen(extractor, *reader.view, item, std::nullopt); })) {
            run.SkipWithError("The article did not open");
            return;
        }
        stalls.add(meter.stalls());
        total = double(clock.nsecsElapsed()) / 1e6;
    }
    // Closed: the article's memory goes back once its text was freed off the GUI thread.
    const double open = residentMiB();
    reader.view->show(post(4), first, std::nullopt, true);
    QElapsedTimer freeing;
    freeing.start();
    while (freeing.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    run.counters["longest_stall_ms"] = stalls.longestMs;
    run.counters["longest_work_ms"] = stalls.longestWorkMs;
    run.counters["until_laid_out_ms"] = total;
    run.counters["resident_open_mib"] = open;
    run.counters["resident_closed_mib"] = residentMiB();
}

ReaderNode element(const char* tag, QHash<QString, QString> attributes, std::vector<ReaderNode> children = {})
{
    ReaderNode made = node(tag, std::move(children));
    made.attributes = std::move(attributes);
    return made;
}

ReaderNode pictureNode(const QString& address)
{
    return element("img", { { QStringLiteral("src"), address } });
}

// A table of `rows` by `columns` cells: `pictures` of them hold a picture, the others a word.
ReaderNode tableOf(NativeReaderDocument& document, int rows, int columns, int pictures)
{
    std::vector<ReaderNode> rowNodes;
    int placed = 0;
    for (int r = 0; r < rows; ++r) {
        std::vector<ReaderNode> cells;
        for (int c = 0; c < columns; ++c) {
            if (placed < pictures) {
                cells.push_back(node("td", { pictureNode(QStringLiteral("https://cdn.example/%1.png").arg(placed++)) }));
            } else {
                cells.push_back(node("td", { textNode(document, QStringLiteral("%1:%2").arg(r).arg(c)) }));
                document.text += u' ';
            }
        }
        rowNodes.push_back(node("tr", std::move(cells)));
    }
    return node("table", { node("tbody", std::move(rowNodes)) });
}

void addParagraphs(NativeReaderDocument& document, int count)
{
    const QString text = QStringLiteral("The council met on Tuesday and agreed to fund the new ferry line, which will call at "
                                        "every quay of the harbour twice an hour from the spring. ").repeated(5);
    for (int i = 0; i < count; ++i)
        addParagraph(document, text);
}

struct PictureArticle {
    const char* name;
    ExtractedArticle article;
    // How many pictures the reader asks for once it was read to its end.
    int pictures;
};

PictureArticle pictureArticle(int which)
{
    NativeReaderDocument document;
    ExtractedArticle article;
    int pictures = 0;
    switch (which) {
    case 0:
        // A 30 by 8 table of pictures after twelve paragraphs.
        addParagraphs(document, 12);
        document.children.push_back(tableOf(document, 30, 8, 240));
        pictures = 240;
        break;
    case 1:
        // A 24 by 9 table with 197 pictures below the first screen.
        addParagraphs(document, 6);
        document.children.push_back(tableOf(document, 24, 9, 197));
        pictures = 197;
        break;
    case 2:
        // 21 players, and a lead picture that fails.
        for (int i = 0; i < 21; ++i) {
            addParagraphs(document, 1);
            document.children.push_back(element(i % 2 == 0 ? "audio" : "video",
                { { QStringLiteral("src"), QStringLiteral("http://127.0.0.1:9/episode-%1.mp3").arg(i) } }));
        }
        article.leadImage = QStringLiteral("https://cdn.example/failing-lead.png");
        pictures = 1;
        break;
    default:
        // A table of 150 columns.
        addParagraphs(document, 2);
        document.children.push_back(tableOf(document, 200, 150, 0));
        break;
    }
    addParagraphs(document, 4);
    article.html = markupOf(document);
    article.nativeDocument = std::move(document);
    static const char* const names[] { "table_30x8", "table_24x9", "players_failing_lead", "columns_150" };
    return { names[which], std::move(article), pictures };
}

// Opening an article with many pictures, players or columns, and reading it to its end while
// its pictures arrive over half a second (one in the name of "failing" fails): the open built on
// a worker as Reader mode opens, then the text scrolled half a screen at a time, each step
// painted, until every picture asked for arrived and was laid out. `longest_stall_ms` is the
// longest time the GUI thread did not turn its event loop, `longest_work_ms` the most CPU time
// it used in one of those gaps. Cases: a 30 by 8 table of pictures, a 24 by 9 table of 197
// pictures, 21 players with a lead picture that fails, a table of 150 columns.
// Goal: `longest_stall_ms` at most 50.
void OpenPictureArticle(benchmark::State& run)
{
    const PictureArticle source = pictureArticle(int(run.range(0)));
    ReaderWindow reader;
    auto asked = std::make_shared<int>(0);
    auto arrived = std::make_shared<int>(0);
    reader.view->loadImage = [asked, arrived](QUrl url) -> QCoro::Task<QImage> {
        ++*asked;
        const int spread = int(qHash(url.path()) % 500);
        co_await QCoro::sleepFor(std::chrono::milliseconds(spread));
        ++*arrived;
        if (url.path().contains(u"failing"))
            co_return QImage();
        QImage image(40 + spread % 50, 30 + spread % 40, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(spread % 360, 120, 200));
        co_return image;
    };
    // Fonts, glyph caches and the media framework are loaded once per process, before any
    // article is shown.
    NativeReaderDocument small;
    addParagraph(small, QStringLiteral("A first article."));
    small.children.push_back(element("audio", { { QStringLiteral("src"), QStringLiteral("http://127.0.0.1:9/first.mp3") } }));
    ExtractedArticle first;
    first.nativeDocument = small;
    reader.view->show(post(5), first, std::nullopt, true);
    reader.window.repaint();
    QApplication::processEvents();
    Stalls stalls;
    double total = 0;
    for (auto _ : run) {
        *asked = 0;
        *arrived = 0;
        QElapsedTimer clock;
        clock.start();
        StallMeter meter;
        const auto open = [&] {
            return reader.view->open(post(6), std::make_shared<const ExtractedArticle>(source.article), std::nullopt, true);
        };
        if (!openAndLayOut(*reader.view, open)) {
            run.SkipWithError("The article did not open");
            return;
        }
        QScrollBar* bar = reader.view->scrollView()->verticalScrollBar();
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + viewSize.height() / 2);
            reader.window.repaint();
            QApplication::processEvents();
        }
        while (*asked < source.pictures || *arrived < *asked)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The last arrivals are laid out together a moment later.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        stalls.add(meter.stalls());
        total = double(clock.nsecsElapsed()) / 1e6;
    }
    run.SetLabel(source.name);
    run.counters["longest_stall_ms"] = stalls.longestMs;
    run.counters["longest_work_ms"] = stalls.longestWorkMs;
    run.counters["until_settled_ms"] = total;
}

// Opening a saved page in the bookmark reader while the related pane beside it lists a saved
// page of 20 MB, in both of its sections: from the open, as the main window makes it (the pane
// is shown the new page's slug and the reader loads it), to the end of the text laid out and
// every row of the pane drawn from its preview. `longest_stall_ms` is the longest time the
// GUI thread did not turn its event loop. Goal: `longest_stall_ms` at most 50.
namespace related_pane {

// A saved page of the site, with a short excerpt.
Bookmark savedPage(qint64 id)
{
    Bookmark page;
    page.id = id;
    page.slug = QStringLiteral("saved-%1").arg(id);
    page.url = QStringLiteral("https://news.example.com/saved/%1").arg(id);
    page.title = QStringLiteral("Saved page %1").arg(id);
    page.excerpt = QStringLiteral("<p>The ferry timetable changes. Boats leave every hour.</p>");
    page.siteName = QStringLiteral("News");
    page.createdAt = QDateTime(QDate(2026, 3, 5), QTime(15, 7), Qt::UTC);
    page.content = QStringLiteral("<p>The council met on Tuesday.</p>");
    return page;
}

// The service's page of related bookmarks.
QByteArray relatedPage(const std::vector<Bookmark>& pages)
{
    JSONArrayWriter items;
    for (const Bookmark& page : pages) {
        JSONObjectWriter record;
        record.add(QStringLiteral("id"), page.id);
        record.add(QStringLiteral("slug"), page.slug);
        record.add(QStringLiteral("url"), page.url);
        record.add(QStringLiteral("title"), page.title);
        record.add(QStringLiteral("excerpt"), page.excerpt);
        record.add(QStringLiteral("content"), page.content);
        record.add(QStringLiteral("site_name"), page.siteName);
        record.add(QStringLiteral("created_at"), page.createdAt.toString(Qt::ISODate));
        items.append(record);
    }
    JSONObjectWriter data;
    data.add(QStringLiteral("items"), items);
    data.add(QStringLiteral("next_cursor"), qint64(0));
    return data.toJson();
}

bool everyRowDrawnFromItsPreview(const RelatedBookmarksViewController& pane)
{
    for (int row = 0; row < pane.table()->count(); ++row) {
        const QListWidgetItem* item = pane.table()->item(row);
        if (item->data(Qt::UserRole).isValid() && item->data(Qt::AccessibleTextRole).toString().isEmpty())
            return false;
    }
    return true;
}

void OpenBesideHugeSavedPage(benchmark::State& run)
{
    Bookmark huge = savedPage(2);
    const QString paragraph = QStringLiteral("<p>") + QStringLiteral("A sentence of a very long saved page. ").repeated(26)
        + QStringLiteral("</p>\n");
    huge.content = paragraph.repeated(20 * 1024 * 1024 / int(paragraph.size()));
    const QByteArray site = relatedPage({ huge, savedPage(3) });
    const QByteArray more = relatedPage({ huge, savedPage(4), savedPage(5), savedPage(6) });

    auto transport = std::make_unique<FakeAPITransport>();
    FakeAPITransport& answers = *transport;
    APIClient api(std::move(transport), std::make_unique<FakeAPICredentials>(),
        [] { return QUrl(QStringLiteral("https://api.quenlark.test/")); });
    AppState::Collaborators collaborators;
    collaborators.api = &api;
    collaborators.navigationAPI = &api;
    collaborators.postsAPI = &api;
    collaborators.savedSearchAPI = &api;
    collaborators.hasSession = [] { return true; };
    AppState state(std::move(collaborators));

    NativeReaderDocument document;
    addParagraph(document, QStringLiteral("The council met on Tuesday."));
    testing_support::ScriptPageWebModule module([answer = scriptAnswer(document, markupOf(document))](QObject* parent) {
        return new AnsweringPage(answer, parent);
    });
    ArticleExtractor extractor(ArticleExtractor::ServiceSources {});

    QWidget window;
    auto* view = new NativeReaderView(&window);
    view->loadImage = [](QUrl) -> QCoro::Task<QImage> { co_return QImage(); };
    auto* pane = new RelatedBookmarksViewController(&state, &window);
    window.resize(viewSize.width() + 320, viewSize.height());
    view->setGeometry(QRect(QPoint(), viewSize));
    pane->setGeometry(QRect(QPoint(viewSize.width(), 0), QSize(320, viewSize.height())));
    window.show();
    QApplication::processEvents();

    Stalls stalls;
    qint64 opened = 10;
    for (auto _ : run) {
        const Bookmark page = savedPage(++opened);
        answers.answerData(site);
        answers.answerData(more);
        StallMeter meter;
        pane->show(page.slug);
        // The bookmark reader opens the page as a post of the day it was saved.
        const auto open = [&] { return loadAndOpen(extractor, *view, page.feedItem(page.createdAt), page); };
        const auto listed = [&] { return !pane->section(1).items().empty() && everyRowDrawnFromItsPreview(*pane); };
        if (!openAndLayOut(*view, open, listed)) {
            run.SkipWithError("The saved page did not open");
            return;
        }
        window.repaint();
        stalls.add(meter.stalls());
    }
    run.counters["longest_stall_ms"] = stalls.longestMs;
    run.counters["longest_work_ms"] = stalls.longestWorkMs;
}

} // namespace related_pane

} // namespace

BENCHMARK(OpenReaderArticle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenBigArticle)->Arg(0)->Arg(1)->ArgNames({ "huge" })->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPictureArticle)->DenseRange(0, 3)->ArgNames({ "article" })->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReopenSecondArticle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(related_pane::OpenBesideHugeSavedPage)->Iterations(3)->Unit(benchmark::kMillisecond);
