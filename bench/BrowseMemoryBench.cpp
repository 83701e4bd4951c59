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
#include "LocalService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

constexpr int timeoutMs = 300000;
// The demo user's own channels of at least 50 pictured posts, and one it subscribes to here.
const QStringList channels { QStringLiteral("Morning Brief"), QStringLiteral("Workbench"), QStringLiteral("Slow Science"),
    QStringLiteral("City Kitchens") };
constexpr qint64 extraSubscription = 202; // City Kitchens

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The demo data in `folder`, with the user subscribed to one more channel.
void writeDemoData(const QString& folder)
{
    const QDir source(QStringLiteral(QUENLARK_DEMO_DATA_DIR));
    for (const QString& name : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(name), folder + u'/' + name))
            throw std::runtime_error("the demo data cannot be copied");
    }
    QFile file(folder + QStringLiteral("/channels.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the demo channels cannot be read");
    QJsonObject content = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray subscribed = content.value(QStringLiteral("subscribed")).toArray();
    subscribed.append(extraSubscription);
    content.insert(QStringLiteral("subscribed"), subscribed);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QJsonDocument(content).toJson()) < 0)
        throw std::runtime_error("the demo channels cannot be written");
}

// One run of the application: its "name value" lines up to "done".
std::multimap<QByteArray, double> browse(const QUrl& service)
{
    const QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(app_process::environment(home.path()));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QApplication::applicationDirPath() + QStringLiteral("/bench_browse_app"),
        QStringList { service.toString() } + channels);
    std::multimap<QByteArray, double> figures;
    for (;;) {
        const QByteArray line = app_process::nextLine(process, timeoutMs);
        if (line == "done")
            break;
        if (line.startsWith("failed ")) {
            process.kill();
            process.waitForFinished();
            throw std::runtime_error("the application failed: " + line.mid(7).toStdString());
        }
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            figures.emplace(line.left(space), line.mid(space + 1).toDouble());
    }
    app_process::finish(process, timeoutMs);
    return figures;
}

double figure(const std::multimap<QByteArray, double>& figures, const char* name)
{
    const auto found = figures.find(name);
    if (found == figures.end())
        throw std::runtime_error(std::string("the application did not report ") + name);
    return found->second;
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
        writeDemoData(data.path());
        LocalService service;
        service.setDemoDataFolder(data.path());
        if (!service.start())
            throw std::runtime_error("the local service did not start");
        for (auto _ : state) {
            const std::multimap<QByteArray, double> figures = browse(service.baseUrl());
            const double first = figure(figures, "rss_first_list");
            const double end = figure(figures, "rss_end");
            firsts.push_back(first);
            ends.push_back(end);
            growths.push_back(end / first);
            trees.push_back(figure(figures, "tree_pss"));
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
