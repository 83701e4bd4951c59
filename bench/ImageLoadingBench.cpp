// Loads 200 distinct favicons and 50 article images from a loopback server into a view, cold
// (empty caches) and warm (from the disk caches of the cold pass), and reports how long the
// GUI thread was blocked at most. Goals: no stall above 16 ms; the warm pass at least five
// times faster than the cold one.

#include "Support/ArticleImageCache.h"
#include "Support/FaviconCache.h"
#include "Support/ImageLoader.h"
#include "UI/Foundation/ArticleImageView.h"
#include "UI/Foundation/FeedIconView.h"
#include "support/StaticHttpServer.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int faviconCount = 200;
constexpr int articleCount = 50;

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes;
}

// Pictures with some detail, so that they cost what real ones cost to decode.
QImage picture(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 180, 220));
    gradient.setColorAt(1, QColor::fromHsv(seed * 91 % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor::fromHsv((seed * 13 + i * 29) % 360, 150, 200, 160));
        painter.drawEllipse(QPointF((i * 97 + seed * 31) % width, (i * 53 + seed * 17) % height), width / 8.0, height / 6.0);
    }
    return image;
}

// The server answers on a thread of its own, so that its work is not counted as the client's.
StaticHttpServer& server()
{
    static StaticHttpServer* instance = [] {
        auto* thread = new QThread;
        thread->start();
        auto* context = new QObject;
        context->moveToThread(thread);
        StaticHttpServer* s = nullptr;
        QMetaObject::invokeMethod(context, [&s] {
            s = new StaticHttpServer;
            for (int i = 0; i < faviconCount; ++i)
                s->serve(QStringLiteral("/favicon/%1.png").arg(i), { encode(picture(32, 32, i), "png"), "image/png" });
            for (int i = 0; i < articleCount; ++i)
                s->serve(QStringLiteral("/article/%1.jpg").arg(i), { encode(picture(1200, 800, i), "jpeg"), "image/jpeg" });
        }, Qt::BlockingQueuedConnection);
        return s;
    }();
    return *instance;
}

// The longest time between two turns of the GUI thread's event loop, measured by a timer that
// asks to run every millisecond.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
        });
        m_clock.start();
        m_timer.start();
    }
    double longestMs() const { return double(m_longest); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// The caches of one machine across runs.
struct Disk {
    QTemporaryDir root;
    QString path(const char* name) const { return root.path() + u'/' + QLatin1String(name); }
};

std::unique_ptr<ImageLoader> startRun(const Disk& disk)
{
    auto session = std::make_unique<QNetworkAccessManager>();
    auto* httpCache = new QNetworkDiskCache(session.get());
    httpCache->setCacheDirectory(disk.path("http"));
    session->setCache(httpCache);
    return std::make_unique<ImageLoader>(std::move(session),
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
    double longestStallMs;
};

// Builds the view, loads every picture into it and waits until all are shown.
Pass loadIntoView(const Disk& disk)
{
    StaticHttpServer& pictures = server();  // generated before anything is measured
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
        showFavicon(*loader, pictures.url(QStringLiteral("/favicon/%1.png").arg(i)), icons[size_t(i)], remaining);
    for (int i = 0; i < articleCount; ++i)
        showArticleImage(*loader, pictures.url(QStringLiteral("/article/%1.jpg").arg(i)), images[size_t(i)], remaining);
    while (remaining > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const Pass pass { double(clock.nsecsElapsed()) / 1e6, meter.longestMs() };
    // What the cold pass queued for the disk is there before the next run starts.
    loader->faviconCache()->waitForWrites();
    loader->articleCache()->waitForWrites();
    return pass;
}

void report(benchmark::State& state, double longestStallMs)
{
    state.counters["longest_stall_ms"] = longestStallMs;
}

void ColdPass(benchmark::State& state)
{
    double longest = 0;
    for (auto _ : state) {
        Disk disk;
        const Pass pass = loadIntoView(disk);
        state.SetIterationTime(pass.elapsedMs / 1000);
        longest = std::max(longest, pass.longestStallMs);
    }
    report(state, longest);
}

void WarmPass(benchmark::State& state)
{
    Disk disk;
    const double coldMs = loadIntoView(disk).elapsedMs;
    double longest = 0;
    double total = 0;
    for (auto _ : state) {
        const Pass pass = loadIntoView(disk);
        state.SetIterationTime(pass.elapsedMs / 1000);
        longest = std::max(longest, pass.longestStallMs);
        total += pass.elapsedMs;
    }
    report(state, longest);
    state.counters["speedup_over_cold"] = coldMs / (total / double(state.iterations()));
}

BENCHMARK(ColdPass)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WarmPass)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
