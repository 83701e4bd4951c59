// Loads 200 distinct favicons and 50 article images from the local service into a view, cold
// (empty caches) and warm (from the disk caches of the cold pass), and reports how long the
// GUI thread was blocked at most. Goals: no stall above 16 ms; the warm pass at least five
// times faster than the cold one.
//
// The service answers every picture after a short delay, as a site on the internet does: on
// loopback the network would cost nothing and a disk cache could only lose.

#include "Support/ArticleImageCache.h"
#include "Support/FaviconCache.h"
#include "Support/ImageLoader.h"
#include "UI/Foundation/ArticleImageView.h"
#include "UI/Foundation/FeedIconView.h"
#include "LocalService.h"
#include "StallMeter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int faviconCount = 200;
constexpr int articleCount = 50;

constexpr int roundTripMs = 60;

// Started once, before anything is measured; it serves from a thread of its own, so that its
// work is not counted as the client's.
LocalService& service()
{
    static LocalService* instance = [] {
        auto* s = new LocalService;
        if (!s->start())
            qFatal("The local service did not start");
        Fault roundTrip;
        roundTrip.delayMs = roundTripMs;
        s->setFault(QStringLiteral("GET"), QStringLiteral("/demo-assets/**"), roundTrip);
        return s;
    }();
    return *instance;
}

QUrl picture(const char* folder, int index)
{
    return QUrl(service().baseUrl().toString() + QStringLiteral("/demo-assets/%1/bench-%2.png").arg(QLatin1String(folder)).arg(index));
}

// The caches of one machine across runs.
struct Disk {
    QTemporaryDir root;
    QString path(const char* name) const { return root.path() + u'/' + QLatin1String(name); }
};

std::unique_ptr<ImageLoader> startRun(const Disk& disk)
{
    return std::make_unique<ImageLoader>(ImageLoader::makeSession(disk.path("http")),
        std::make_unique<FaviconCache>(disk.path("favicons"), 512),
        std::make_unique<ArticleImageCache>(disk.path("articles"), 96, 64 * 1024 * 1024));
}

QCoro::Task<void> showFavicon(ImageLoader& loader, QUrl url, QPointer<FeedIconView> view, int& remaining)
{
    QCoro::Task<QImage> loading = loader.favicon(url);
    const QImage image = co_await loading;
    if (view)
        view->setImage(image);
    --remaining;
}

QCoro::Task<void> showArticleImage(ImageLoader& loader, QUrl url, QPointer<ArticleImageView> view, int& remaining)
{
    QCoro::Task<QImage> loading = loader.image(url, true);
    const QImage image = co_await loading;
    if (view)
        view->setImage(image);
    --remaining;
}

struct Pass {
    double elapsedMs;
    Stalls stalls;
};

// Builds the view, loads every picture into it and waits until all are shown.
Pass loadIntoView(const Disk& disk)
{
    service();
    auto loader = startRun(disk);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    std::vector<QPointer<FeedIconView>> icons;
    std::vector<QPointer<ArticleImageView>> images;
    for (int i = 0; i < faviconCount; ++i) {
        auto* icon = new FeedIconView;
        icon->setFixedSize(16, 16);
        grid->addWidget(icon, i / 20, i % 20);
        icons.emplace_back(icon);
    }
    for (int i = 0; i < articleCount; ++i) {
        auto* image = new ArticleImageView;
        image->setFixedSize(120, 63);
        grid->addWidget(image, 10 + i / 10, (i % 10) * 2, 1, 2);
        images.emplace_back(image);
    }
    window.show();
    QApplication::processEvents();

    StallMeter meter;
    QElapsedTimer clock;
    clock.start();
    int remaining = faviconCount + articleCount;
    for (int i = 0; i < faviconCount; ++i)
        showFavicon(*loader, picture("favicons", i), icons[size_t(i)], remaining);
    for (int i = 0; i < articleCount; ++i)
        showArticleImage(*loader, picture("images", i), images[size_t(i)], remaining);
    while (remaining > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const Pass pass { double(clock.nsecsElapsed()) / 1e6, meter.stalls() };
    // What the cold pass queued for the disk is there before the next run starts.
    loader->faviconCache()->waitForWrites();
    loader->articleCache()->waitForWrites();
    return pass;
}

void report(benchmark::State& state, const Stalls& stalls)
{
    state.counters["longest_stall_ms"] = stalls.longestMs;
    state.counters["longest_gui_work_ms"] = stalls.longestWorkMs;
}

void ColdPass(benchmark::State& state)
{
    Stalls longest;
    for (auto _ : state) {
        Disk disk;
        const Pass pass = loadIntoView(disk);
        state.SetIterationTime(pass.elapsedMs / 1000);
        longest.add(pass.stalls);
    }
    report(state, longest);
}

void WarmPass(benchmark::State& state)
{
    Disk disk;
    const double coldMs = loadIntoView(disk).elapsedMs;
    Stalls longest;
    double total = 0;
    for (auto _ : state) {
        const Pass pass = loadIntoView(disk);
        state.SetIterationTime(pass.elapsedMs / 1000);
        longest.add(pass.stalls);
        total += pass.elapsedMs;
    }
    report(state, longest);
    state.counters["speedup_over_cold"] = coldMs / (total / double(state.iterations()));
}

// The same wait with nothing to load: the stalls the machine itself causes (other processes,
// a busy virtual machine), against which the two passes are read.
void IdleLoop(benchmark::State& state)
{
    Stalls longest;
    for (auto _ : state) {
        StallMeter meter;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        longest.add(meter.stalls());
    }
    report(state, longest);
}

BENCHMARK(IdleLoop)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ColdPass)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WarmPass)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
