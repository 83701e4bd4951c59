// The sign-in mosaic at 1920 by 1080 with 120 tiles whose pictures are all stored: the CPU time
// of one drift frame beside a bare widget of the same size repainting the same cards upright,
// in the same run. And the
// sign-in screen's first frame beside a stand-in screen of a title, a list and a button.

#include "ThreadCpuTime.h"

#include "UI/SignIn/ShowcaseAssets.h"
#include "UI/SignIn/ShowcaseNetwork.h"
#include "UI/SignIn/SignInMosaicView.h"
#include "UI/SignIn/SignInShowcaseImages.h"
#include "UI/SignIn/SignInViewController.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

constexpr QSize benchScreen(1920, 1080);
constexpr int benchTiles = 120;

QByteArray benchPicture(int index, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 37) % 360, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg");
    return bytes;
}

// 120 tiles, every second one with a picture, all with favicons, stored as a refresh stores
// them.
std::vector<ShowcaseTile> benchShowcase(const QString& folder)
{
    std::vector<ShowcaseTile> tiles;
    for (int i = 0; i < benchTiles; ++i) {
        ShowcaseTile tile { QStringLiteral("Article number %1 about something worth a second look").arg(i),
            QStringLiteral("Feed %1").arg(i % 17), {}, QUrl(QStringLiteral("https://icons.example/%1.png").arg(i % 17)) };
        if (i % 2 == 0)
            tile.imageURL = QUrl(QStringLiteral("https://images.example/%1.jpg").arg(i));
        tiles.push_back(tile);
    }
    for (const ShowcaseAssets::Job& job : ShowcaseAssets::jobs(tiles))
        ShowcaseAssets::storeAsset(benchPicture(int(qHash(job.url) % 360), QSize(job.pixels * 2, job.pixels)), job.url, job.pixels, folder);
    return tiles;
}

// The yardstick: the same window filled with its background and as many cards as the mosaic
// drew in its last frame, each a stored bitmap copied upright, row by row.
class BareWidget : public QWidget {
public:
    void setCards(std::vector<QImage> cards) { m_cards = std::move(cards); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xf9, 0xf9, 0xf9));
        int x = 0;
        int y = 0;
        int rowHeight = 0;
        for (const QImage& card : m_cards) {
            if (x + card.width() > width()) {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            if (y + card.height() > height())
                y = 0;
            painter.drawImage(QPoint(x, y), card);
            x += card.width();
            rowHeight = std::max(rowHeight, card.height());
        }
    }

private:
    std::vector<QImage> m_cards;
};

// `count` of the mosaic's card bitmaps, column by column, as the mosaic keeps them.
std::vector<QImage> uprightCards(SignInMosaicView& mosaic, int count)
{
    std::vector<QImage> cards;
    const auto picture = [&mosaic](const std::optional<QUrl>& url) { return url ? mosaic.picture(*url) : QImage(); };
    while (int(cards.size()) < count && !mosaic.columns().empty()) {
        for (const MosaicArrangement::Column& column : mosaic.columns()) {
            for (size_t k = 0; k < column.posts.size() && int(cards.size()) < count; ++k) {
                const MosaicArrangement::Entry& post = column.posts[k];
                cards.push_back(mosaic.cards().card(post, QSize(int(MosaicArrangement::columnWidth), int(column.heights[k])),
                    false, mosaic.devicePixelRatioF(), post ? picture(post->imageURL) : QImage(),
                    post ? picture(post->faviconURL) : QImage()));
            }
        }
    }
    return cards;
}

void waitForEvents(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void MosaicDriftFrame(benchmark::State& state)
{
    QTemporaryDir folder;
    ShowcaseNetwork network;
    SignInShowcaseImages images(folder.path(), network);
    const std::vector<ShowcaseTile> tiles = benchShowcase(folder.path());
    QWidget window;
    window.resize(benchScreen);
    auto* mosaic = new SignInMosaicView(tiles, [] { return false; }, &images, &window);
    mosaic->setGeometry(window.rect());
    BareWidget bare;
    bare.resize(benchScreen);
    window.show();
    bare.show();
    // Every stored picture reaches the cards before the frames are counted.
    int arrived = 0;
    QObject::connect(mosaic, &SignInMosaicView::pictureArrived, [&arrived] { ++arrived; });
    const int expected = int(ShowcaseAssets::jobs(tiles).size());
    QElapsedTimer waited;
    waited.start();
    while (arrived < expected && waited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    // Frames before the count make every visible card and its turned copy once.
    for (int warm = 0; warm < 30; ++warm)
        mosaic->repaint();
    waitForEvents(100);
    bare.setCards(uprightCards(*mosaic, mosaic->drawnCards()));

    double mosaicTotal = 0;
    double bareTotal = 0;
    double longest = 0;
    for (auto _ : state) {
        const qint64 start = threadCpuNs();
        mosaic->repaint();
        const qint64 middle = threadCpuNs();
        bare.repaint();
        const qint64 end = threadCpuNs();
        const double mosaicMs = double(middle - start) / 1e6;
        mosaicTotal += mosaicMs;
        bareTotal += double(end - middle) / 1e6;
        longest = std::max(longest, mosaicMs);
        state.SetIterationTime(mosaicMs / 1000);
        // A frame of real drift time between two frames.
        waitForEvents(1000 / SignInMosaicView::framesPerSecond);
    }
    state.counters["pictures"] = arrived;
    state.counters["cards_per_frame"] = mosaic->drawnCards();
    state.counters["bare_frame_ms"] = bareTotal / double(state.iterations());
    state.counters["mosaic_frame_ms"] = mosaicTotal / double(state.iterations());
    state.counters["over_bare"] = mosaicTotal / bareTotal;
    state.counters["longest_stall_ms"] = longest;
}

// The stand-in screen the sign-in screen replaced: the name, the titles of the cached tiles
// and one button.
QWidget* standInScreen(const std::vector<ShowcaseTile>& tiles)
{
    auto* screen = new QWidget;
    auto* layout = new QVBoxLayout(screen);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Quenlark")), 0, Qt::AlignHCenter);
    QStringList titles;
    for (size_t i = 0; i < std::min<size_t>(12, tiles.size()); ++i)
        titles.append(tiles[i].title);
    layout->addWidget(new QLabel(titles.join(u'\n')), 0, Qt::AlignHCenter);
    layout->addWidget(new QPushButton(QStringLiteral("Sign In")), 0, Qt::AlignHCenter);
    layout->addStretch();
    return screen;
}

double firstFrameMs(const std::function<QWidget*()>& make)
{
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QWidget> screen(make());
    screen->resize(1340, 860);
    screen->show();
    screen->repaint();
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    return elapsed;
}

void SignInFirstFrame(benchmark::State& state)
{
    // The first frame never waits for pictures; tiles without addresses keep the benchmark off
    // the network.
    std::vector<ShowcaseTile> tiles;
    for (int i = 0; i < benchTiles; ++i)
        tiles.push_back({ QStringLiteral("Article number %1 about something worth a second look").arg(i), QStringLiteral("Feed"), {}, {} });
    std::vector<double> extra;
    for (auto _ : state) {
        const double standIn = firstFrameMs([&] { return standInScreen(tiles); });
        const double signIn = firstFrameMs([&]() -> QWidget* {
            SignInViewController::Environment environment;
            environment.fetchShowcase = []() -> QCoro::Task<SignInViewController::Tiles> { co_return std::nullopt; };
            environment.reduceMotion = [] { return false; };
            auto* screen = new SignInViewController(tiles, std::move(environment));
            return screen;
        });
        extra.push_back(signIn - standIn);
        state.SetIterationTime(signIn / 1000);
        waitForEvents(50);
    }
    std::sort(extra.begin(), extra.end());
    state.counters["extra_first_frame_ms"] = extra[extra.size() / 2];
    state.counters["extra_min_ms"] = extra.front();
    state.counters["extra_max_ms"] = extra.back();
}

} // namespace

BENCHMARK(MosaicDriftFrame)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SignInFirstFrame)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
