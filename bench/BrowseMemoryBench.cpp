// Memory while browsing: the signed-in application (bench_browse_app) with the local service's
// demo data, its user subscribed to one more channel, opens four channel lists of at least 50
// posts with pictures each from the sidebar, scrolls each to its end with the mouse wheel and
// returns to the front page; then opens five articles in Reader mode.
// `rss_growth` is its resident memory back on the front page over the memory after the first
// list; `tree_pss_mib` the proportional memory of the application and every process it started
// (the web engine's included) after the five articles. Medians over the rounds.
// Goal: `rss_growth` at most 1.3.
//
// As root the web engine needs QTWEBENGINE_DISABLE_SANDBOX=1.

#include "AppProcess.h"
#include "BrowsingDemoData.h"
#include "LocalService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

constexpr int timeoutMs = 300000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One run of the application: its "name value" lines up to "done".
std::multimap<QByteArray, double> browse(const QUrl& service)
{
    const QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(app_process::environment(home.path()));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QApplication::applicationDirPath() + QStringLiteral("/bench_browse_app"),
        QStringList { service.toString() } + browsing_demo_data::channels);
    const std::multimap<QByteArray, double> figures = app_process::figures(process, timeoutMs);
    app_process::finish(process, timeoutMs);
    return figures;
}

void BrowseMemory(benchmark::State& state)
{
    std::vector<double> growths;
    std::vector<double> firsts;
    std::vector<double> ends;
    std::vector<double> trees;
    double fewestPosts = 0;
    try {
        const QTemporaryDir data;
        browsing_demo_data::write(data.path());
        LocalService service;
        service.setDemoDataFolder(data.path());
        if (!service.start())
            throw std::runtime_error("the local service did not start");
        for (auto _ : state) {
            const std::multimap<QByteArray, double> figures = browse(service.baseUrl());
            const double first = app_process::figure(figures, "rss_first_list");
            const double end = app_process::figure(figures, "rss_end");
            firsts.push_back(first);
            ends.push_back(end);
            growths.push_back(end / first);
            trees.push_back(app_process::figure(figures, "tree_pss"));
            const auto [from, to] = figures.equal_range("list_posts");
            fewestPosts = from == to ? 0 : std::min_element(from, to, [](auto& a, auto& b) { return a.second < b.second; })->second;
            state.SetIterationTime(1);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["rss_growth"] = median(growths);
    state.counters["rss_first_list_mib"] = median(firsts);
    state.counters["rss_end_mib"] = median(ends);
    state.counters["tree_pss_mib"] = median(trees);
    state.counters["fewest_posts_in_a_list"] = fewestPosts;
}

BENCHMARK(BrowseMemory)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
