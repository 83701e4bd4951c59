// The front page with 48 posts (a lead post, top stories, an image row, trending and three top
// channels), built, laid out and painted for the first time, beside a bare page that lays out
// and paints the same pictures, titles and excerpts with plain QPainter calls in the same run.
// A step is the building itself or one of the event-loop turns after it, in which the page
// lays out and paints; the page's time runs until every card is laid out, however many turns
// that takes, and the painting after. The longest step of the front page is reported as the
// stall (on a busy machine other processes add to it) and the most CPU time the GUI thread
// used in one step as its work.
// Bound: `warm_longest_stall_ms`, the longest step of the rounds after the first, at most 16 ms;
// `over_bare` is the front page's time over the bare page's. The first round's step is no
// longer held to 16 ms: it is the process's first text shaping and scroll-bar paint, which
// the application does as part of its first frame.

#include "LocalService.h"
#include "Networking/APIClient.h"
#include "State/AppState.h"
#include "StepTiming.h"
#include "Support/ArticleImageCache.h"
#include "Support/BundledFonts.h"
#include "Support/ImageLoader.h"
#include "Support/PreviewTextScript.h"
#include "UI/FrontPage/FrontPageCard.h"
#include "UI/FrontPage/FrontPageViewController.h"
#include "support/FakeAPICredentials.h"
#include "support/FakeAPITransport.h"
#include "support/FakePostsAPI.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <benchmark/benchmark.h>

namespace {

constexpr int postCount = 48;
constexpr int pageWidth = 1200;
constexpr int pageHeight = 800;

using testing_support::returning;

// Waits for `task` while the event loop runs.
template <class T>
T finish(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto waiting = [](QCoro::Task<T> work, std::optional<T>& out) -> QCoro::Task<void> { out = co_await std::move(work); };
    auto runner = waiting(std::move(task), result);
    while (!result)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return *result;
}

// The pictures come from the local service's demo assets, loaded through the shared loader
// before anything is measured, as they are once a page has been seen.
class BenchFrontPage {
public:
    BenchFrontPage()
        : m_api(std::make_unique<FakeAPITransport>(), std::make_unique<FakeAPICredentials>(),
              [] { return QUrl(QStringLiteral("https://api.quenlark.test/")); })
    {
        if (!m_service.start())
            qFatal("The local service did not start");
        const QString assets = m_service.baseUrl().toString() + QStringLiteral("/demo-assets/");
        // On disk as a page seen before leaves them; the bare page draws them as decoded for
        // the largest cover box, and the cards decode theirs for their own boxes.
        const QSize coverPixels = FrontPageCard::coverPixels(QSizeF(768, 427), qApp->devicePixelRatio());
        FeedItemsPage page;
        for (int index = 0; index < postCount; ++index) {
            FeedItem item;
            item.id = index + 1;
            item.title = QStringLiteral("Harbour lights return to the old quay after %1 years of quiet work").arg(index + 2);
            item.description = QStringLiteral("<p>The volunteers finished the last lamp on Tuesday. The town came out to see it lit, "
                                              "and the ferry sounded its horn twice.</p>");
            item.url = QStringLiteral("https://news.example/%1").arg(index);
            item.imageURL = assets + QStringLiteral("images/a%1.png").arg(11000 + index);
            item.feedTitle = QStringLiteral("Feed %1").arg(index % 7);
            item.feedFavicon = assets + QStringLiteral("favicons/bench-%1.png").arg(index % 7);
            item.publishedAt = QDateTime::currentDateTimeUtc().addSecs(-3600 * index);
            page.items.push_back(item);
            pictures.push_back(finish(ImageLoader::shared().image(QUrl(*item.imageURL), true, coverPixels)));
            finish(ImageLoader::shared().favicon(QUrl(*item.feedFavicon)));
        }
        ImageLoader::shared().articleCache()->waitForWrites();
        for (qint64 id = 1; id <= 3; ++id)
            page.topChannels.push_back({ id, QStringLiteral("c%1").arg(id), QStringLiteral("Channel %1").arg(id),
                QStringLiteral("Notes and letters."), 4, {} });
        page.hasMore = true;
        page.nextCursor = QStringLiteral("next");
        items = page.items;
        m_posts.postsCall.answer = returning(page);

        AppState::Collaborators collaborators;
        collaborators.api = &m_api;
        collaborators.postsAPI = &m_posts;
        collaborators.hasSession = [] { return true; };
        state = std::make_unique<AppState>(std::move(collaborators));
        finish([](AppState& loading) -> QCoro::Task<bool> {
            co_await loading.loadItems();
            co_return true;
        }(*state));
    }

    std::unique_ptr<AppState> state;
    std::vector<FeedItem> items;
    std::vector<QImage> pictures;

private:
    LocalService m_service;
    APIClient m_api;
    testing_support::FakePostsAPI m_posts;
};

// The same posts as plain painting: each picture scaled into its box, the title and the
// excerpt measured and wrapped, in two columns.
class BarePage : public QWidget {
public:
    BarePage(const std::vector<FeedItem>& items, const std::vector<QImage>& pictures)
        : m_items(items)
        , m_pictures(pictures)
    {
        const QFontMetrics title(m_titleFont);
        const QFontMetrics excerpt(m_excerptFont);
        double y[2] = { 24, 24 };
        for (size_t index = 0; index < m_items.size(); ++index) {
            const int column = int(index % 2);
            const QRect box(36 + column * 576, int(y[column]), 544, 240);
            const QRect titleBox = title.boundingRect(QRect(box.left(), box.bottom() + 16, 544, 10000), Qt::TextWordWrap, m_items[index].title);
            const QRect excerptBox = excerpt.boundingRect(QRect(box.left(), titleBox.bottom(), 544, 10000), Qt::TextWordWrap,
                m_items[index].description.value_or(QString()));
            m_blocks.push_back({ box, titleBox, excerptBox });
            y[column] = excerptBox.bottom() + 64;
        }
        resize(pageWidth, int(std::max(y[0], y[1])));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(event->rect(), palette().color(QPalette::Base));
        for (size_t index = 0; index < m_blocks.size(); ++index) {
            const Block& block = m_blocks[index];
            if (!event->rect().intersects(block.picture.united(block.excerpt)))
                continue;
            painter.drawImage(block.picture, m_pictures[index]);
            painter.setFont(m_titleFont);
            painter.drawText(block.title, Qt::TextWordWrap, m_items[index].title);
            painter.setFont(m_excerptFont);
            painter.drawText(block.excerpt, Qt::TextWordWrap, m_items[index].description.value_or(QString()));
        }
    }

private:
    struct Block {
        QRect picture;
        QRect title;
        QRect excerpt;
    };
    const std::vector<FeedItem>& m_items;
    const std::vector<QImage>& m_pictures;
    QFont m_titleFont { QStringLiteral("Sans"), 18, QFont::Bold };
    QFont m_excerptFont { QStringLiteral("Serif"), 14 };
    std::vector<Block> m_blocks;
};

void FirstLayoutAndPaint(benchmark::State& run)
{
    BenchFrontPage data;
    // The application registers its bundled fonts while it starts, before any of its views
    // shows: that is the launch's cost, not this view's.
    BundledFonts::registration();
    // The article list, made with the main window, starts the preview-text script's engine on
    // its worker while the application starts.
    PreviewTextScript::shared();
    double longest = 0;
    double warmLongest = 0;
    bool cold = true;
    double longestWork = 0;
    double bareTotal = 0;
    double oursTotal = 0;
    for (auto _ : run) {
        std::unique_ptr<QScrollArea> bare;
        const Timing bareTiming = timed([&] {
            bare = std::make_unique<QScrollArea>();
            bare->setWidget(new BarePage(data.items, data.pictures));
            bare->resize(pageWidth, pageHeight);
            bare->show();
        });
        bare = nullptr;
        std::unique_ptr<FrontPageViewController> page;
        const Timing ours = timed(
            [&] {
                page = std::make_unique<FrontPageViewController>(data.state.get());
                page->resize(pageWidth, pageHeight);
                page->show();
            },
            [&] { return !page->isArranging(); });
        page = nullptr;
        QApplication::processEvents();
        run.SetIterationTime(ours.totalMs / 1000);
        bareTotal += bareTiming.totalMs;
        oursTotal += ours.totalMs;
        longest = std::max(longest, ours.longestStepMs);
        if (!std::exchange(cold, false))
            warmLongest = std::max(warmLongest, ours.longestStepMs);
        longestWork = std::max(longestWork, ours.longestWorkMs);
    }
    run.counters["longest_stall_ms"] = longest;
    // Without the first round, the process's first page: its first use of the cards' fonts, of
    // the scroll bar's style and of image scaling, and covers read from the disk cache.
    run.counters["warm_longest_stall_ms"] = warmLongest;
    run.counters["longest_gui_work_ms"] = longestWork;
    run.counters["over_bare"] = oursTotal / bareTotal;
    run.counters["bare_ms"] = bareTotal / double(run.iterations());
}

} // namespace

BENCHMARK(FirstLayoutAndPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
