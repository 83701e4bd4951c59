// Rendering a long article into reader text: 100,000 characters of paragraphs with emphasis,
// links and headings, a list, 20 images and a 50-row table, built into a document and laid
// out at a column width, beside QTextDocument::setHtml of the same article as HTML, laid out
// at the same width. Each iteration times both, so that both meet the same load of the
// machine; `over_bare` is the renderer's time over setHtml's, and `longest_stall_ms` the
// longest render, which runs on the GUI thread in one piece; `cpu_ms` the render's CPU time.
// Goals: `over_bare` at most 1.5; a render under 50 ms.

#include "Reader/NativeReaderDocument.h"
#include "Reader/NativeReaderRenderer.h"
#include "Reader/ReaderAttachment.h"
#include "Reader/ReaderNode.h"
#include "ThreadCpuTime.h"
#include "TimedSeconds.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <algorithm>

namespace {

constexpr int targetCharacters = 100000;
constexpr int imageCount = 20;
constexpr int tableRows = 50;
constexpr qreal columnWidth = 720;

// The article twice: as the reader script's node document and as the HTML it was made from.
class Article {
public:
    Article()
    {
        int paragraph = 0;
        while (m_document.text.size() < targetCharacters) {
            if (paragraph % 12 == 0)
                addHeading(paragraph);
            addParagraph(paragraph);
            if (paragraph % 9 == 4 && m_images < imageCount)
                addImage();
            if (paragraph == 40)
                addList();
            if (paragraph == 60)
                addTable();
            ++paragraph;
        }
        while (m_images < imageCount)
            addImage();
    }

    const NativeReaderDocument& document() const { return m_document; }
    const QString& html() const { return m_html; }

private:
    ReaderNode textNode(const QString& text)
    {
        ReaderNode node { QStringLiteral("text"), std::nullopt, text, m_document.text.size(), {}, {} };
        m_document.text += text;
        return node;
    }

    static ReaderNode element(const char* tag, std::vector<ReaderNode> children = {}, QHash<QString, QString> attributes = {})
    {
        return ReaderNode { QString::fromLatin1(tag), std::nullopt, std::nullopt, std::nullopt, std::move(attributes),
            std::move(children) };
    }

    void addHeading(int index)
    {
        const QString title = QStringLiteral("Part %1: the harbour and its ferries").arg(index / 12 + 1);
        m_document.children.push_back(element("h2", { textNode(title) }));
        m_document.text += u'\n';
        m_html += QStringLiteral("<h2>%1</h2>").arg(title);
    }

    void addParagraph(int index)
    {
        const QString opening = QStringLiteral("The council met on Tuesday (%1) and, after a long debate about the harbour, ").arg(index);
        const QString emphasis = QStringLiteral("agreed at last");
        const QString middle = QStringLiteral(" to fund the new ferry line \u2014 \u201Cat last\u201D, said the mayor. ");
        const QString linked = QStringLiteral("The full minutes");
        const QString closing = QStringLiteral(" are public. Caf\u00E9 owners near the quay expect more visitors this summer, "
                                               "and the ferry company plans a second boat for the busy weekends of July. ");
        const QString href = QStringLiteral("https://news.example.com/minutes/%1").arg(index);
        std::vector<ReaderNode> children;
        children.push_back(textNode(opening));
        children.push_back(element("em", { textNode(emphasis) }));
        children.push_back(textNode(middle));
        children.push_back(element("a", { textNode(linked) }, { { QStringLiteral("href"), href } }));
        children.push_back(textNode(closing));
        m_document.children.push_back(element("p", std::move(children)));
        m_document.text += u'\n';
        m_html += QStringLiteral("<p>%1<em>%2</em>%3<a href=\"%4\">%5</a>%6</p>")
                      .arg(opening, emphasis, middle, href, linked, closing);
    }

    void addImage()
    {
        const QString src = QStringLiteral("https://cdn.example.com/images/%1.jpg").arg(m_images++);
        m_document.children.push_back(element("img", {}, { { QStringLiteral("src"), src }, { QStringLiteral("alt"), QStringLiteral("The quay") } }));
        m_html += QStringLiteral("<p><img src=\"%1\" alt=\"The quay\" width=\"100\" height=\"60\"></p>").arg(src);
    }

    void addList()
    {
        std::vector<ReaderNode> items;
        m_html += QStringLiteral("<ol>");
        for (int i = 0; i < 8; ++i) {
            const QString text = QStringLiteral("Stop %1 of the new line, by the old fish market").arg(i + 1);
            items.push_back(element("li", { textNode(text) }));
            m_document.text += u'\n';
            m_html += QStringLiteral("<li>%1</li>").arg(text);
        }
        m_html += QStringLiteral("</ol>");
        m_document.children.push_back(element("ol", std::move(items)));
    }

    void addTable()
    {
        std::vector<ReaderNode> rows;
        m_html += QStringLiteral("<table width=\"100%\" style=\"border-collapse: collapse\">");
        for (int r = 0; r < tableRows; ++r) {
            std::vector<ReaderNode> cells;
            m_html += QStringLiteral("<tr>");
            for (int c = 0; c < 3; ++c) {
                const QString text = r == 0 ? QStringLiteral("Column %1").arg(c + 1) : QStringLiteral("%1:%2 departs").arg(r + 6).arg(c * 15);
                const char* tag = r == 0 ? "th" : "td";
                cells.push_back(element(tag, { textNode(text) }));
                m_document.text += u' ';
                m_html += QStringLiteral("<%1>%2</%1>").arg(QString::fromLatin1(tag), text);
            }
            rows.push_back(element("tr", std::move(cells)));
            m_html += QStringLiteral("</tr>");
        }
        m_html += QStringLiteral("</table>");
        m_document.children.push_back(element("table", { element("tbody", std::move(rows)) }));
    }

    NativeReaderDocument m_document;
    QString m_html;
    int m_images = 0;
};

// Lays out `document` at the column width, completely.
void layOut(QTextDocument& document)
{
    document.setTextWidth(columnWidth);
    benchmark::DoNotOptimize(document.documentLayout()->documentSize());
}

void layOutBare(const QString& html)
{
    QTextDocument bare;
    bare.setHtml(html);
    layOut(bare);
}

// The number of attachments, for a check that nothing was lost.
size_t render(const NativeReaderDocument& document)
{
    NativeReaderRenderer renderer;
    renderer.renderDocument(document);
    layOut(renderer.content());
    // The table's own text is laid out too, as its view will.
    for (const ReaderAttachment& attachment : renderer.attachments()) {
        if (attachment.tableRenderer)
            layOut(attachment.tableRenderer->content());
    }
    return renderer.attachments().size();
}

void RenderReaderArticle(benchmark::State& run)
{
    const Article article;
    // Fonts and glyph caches are loaded once per process, before any article is shown.
    layOutBare(article.html());
    render(article.document());
    double bareTotal = 0;
    double renderTotal = 0;
    double longest = 0;
    qint64 renderCpuNs = 0;
    for (auto _ : run) {
        bareTotal += timedSeconds([&] { layOutBare(article.html()); });
        const qint64 cpuBefore = threadCpuNs();
        const double seconds = timedSeconds([&] {
            if (render(article.document()) != imageCount + 1)
                run.SkipWithError("the article lost attachments");
        });
        renderCpuNs += threadCpuNs() - cpuBefore;
        run.SetIterationTime(seconds);
        renderTotal += seconds;
        longest = std::max(longest, seconds);
    }
    run.counters["over_bare"] = renderTotal / bareTotal;
    run.counters["longest_stall_ms"] = longest * 1000;
    // The render's own work, apart from the waits for a CPU that a loaded machine adds.
    run.counters["cpu_ms"] = double(renderCpuNs) / 1e6 / double(run.iterations());
    run.counters["characters"] = double(article.document().text.size());
}

BENCHMARK(RenderReaderArticle)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
