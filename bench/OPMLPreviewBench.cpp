// An OPML file of 2,000 feeds in 100 folders, and one of 100,000, on its way to the import sheet's plan: the
// service stand-in reads it and previews it, the client decodes the preview, counts the plan
// and lays out the sheet with one destination row per folder, beside QXmlStreamReader reading
// the same file in the same run. The GUI thread's steps are the opening of the sheet, every turn
// until the preview arrived (decoded on a pool thread, planned and built) and the turn that
// shows it; the longest of them is the stall.
// Goals: the whole road within 150 ms; no GUI-thread step above 16 ms.

#include "DemoState.h"
#include "ImportPreview.h"
#include "OpmlDocument.h"
#include "Networking/APIClient.h"
#include "UI/Subscriptions/OPMLImportSheetController.h"
#include "support/FakeOPMLImportAPI.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QXmlStreamReader>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int folderCount = 100;

QByteArray subscriptionsFile(int feedsPerFolder)
{
    QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\"><head><title>Reader</title></head><body>\n";
    for (int f = 0; f < folderCount; ++f) {
        file += QStringLiteral("<outline text=\"Folder %1\" title=\"Folder %1\">\n").arg(f).toUtf8();
        for (int i = 0; i < feedsPerFolder; ++i) {
            file += QStringLiteral("  <outline type=\"rss\" text=\"Feed %1 of %2 &amp; more\" title=\"Feed %1\" "
                                   "xmlUrl=\"https://site%2-%1.example/feed.xml\" htmlUrl=\"https://site%2-%1.example/\"/>\n")
                        .arg(i)
                        .arg(f)
                        .toUtf8();
        }
        file += "</outline>\n";
    }
    return file + "</body></opml>\n";
}

DemoState ownerState()
{
    DemoState state;
    state.username = QStringLiteral("demo");
    for (qint64 id = 1; id <= 5; ++id) {
        StoredChannel channel;
        channel.id = id;
        channel.name = QStringLiteral("Channel %1").arg(id);
        state.channels[id] = channel;
        state.ownedChannelOrder.push_back(id);
    }
    return state;
}

double msSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One file's road, timed: QXmlStreamReader alone, then ours with its GUI-thread steps.
struct Round {
    double bare = 0;
    double ours = 0;
    double opening = 0;
    double showing = 0;
    double longestStep = 0;
};

Round measure(const QByteArray& file, const DemoState& service)
{
    Round round;
    QElapsedTimer clock;
    clock.start();
    QXmlStreamReader reader(file);
    qint64 elements = 0;
    while (!reader.atEnd())
        elements += reader.readNext() == QXmlStreamReader::StartElement;
    benchmark::DoNotOptimize(elements);
    round.bare = msSince(clock);

    clock.restart();
    // The service's part: read the file and answer with its preview.
    const QByteArray answer = R"({"status":"ok","data":)"
        + QJsonDocument(ImportPreview::json(QStringLiteral("reader.opml"), OpmlDocument::read(file), service))
              .toJson(QJsonDocument::Compact)
        + "}";
    // The client's part: the answer arrives and is decoded as the API client decodes it, then
    // planned and shown. Each turn of the GUI thread is timed, until the preview is on show.
    QElapsedTimer step;
    step.start();
    testing_support::FakeOPMLImportAPI api;
    api.previewCall.answer = [answer](OPMLUpload) -> QCoro::Task<OPMLPreview> {
        co_return co_await APIClient::envelopeData<OPMLPreview>(answer);
    };
    OPMLImportSheetController sheet(OPMLUpload { file, QStringLiteral("reader.opml"), QStringLiteral("b") }, &api,
        []() -> QCoro::Task<void> { co_return; });
    sheet.show();
    round.opening = msSince(step);
    round.longestStep = round.opening;
    while (sheet.phase() == OPMLImportSheetController::Phase::loading) {
        step.restart();
        QApplication::processEvents();
        round.longestStep = std::max(round.longestStep, msSince(step));
    }
    step.restart();
    QApplication::processEvents();
    round.showing = msSince(step);
    round.longestStep = std::max(round.longestStep, round.showing);
    round.ours = msSince(clock);
    return round;
}

void BM_OPMLPreviewToSheet(benchmark::State& state)
{
    const QByteArray file = subscriptionsFile(int(state.range(0)) / folderCount);
    const DemoState service = ownerState();
    // The first sheet of a run also loads fonts and the style; that is the application's start.
    measure(file, service);
    std::vector<double> ours;
    std::vector<double> bare;
    std::vector<double> openings;
    std::vector<double> showings;
    double longestStall = 0;
    for (auto _ : state) {
        const Round round = measure(file, service);
        ours.push_back(round.ours);
        bare.push_back(round.bare);
        openings.push_back(round.opening);
        showings.push_back(round.showing);
        longestStall = std::max(longestStall, round.longestStep);
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["bare_ms"] = median(bare);
    state.counters["over_bare"] = median(ours) / median(bare);
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["opening_ms"] = median(openings);
    state.counters["showing_ms"] = median(showings);
}

BENCHMARK(BM_OPMLPreviewToSheet)->Unit(benchmark::kMillisecond)->Arg(2000)->Iterations(20);
BENCHMARK(BM_OPMLPreviewToSheet)->Unit(benchmark::kMillisecond)->Arg(100000)->Iterations(5);

} // namespace
