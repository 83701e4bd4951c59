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
#include "ReaderBenchArticle.h"
#include "ThreadCpuTime.h"
#include "TimedSeconds.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <algorithm>

using namespace reader_bench;

namespace {

constexpr qreal columnWidth = 720;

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
