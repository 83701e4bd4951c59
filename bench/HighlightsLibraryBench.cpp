// The highlights library with 2,000 highlights on 400 cards, paged in from a scripted
// transport 50 highlights (10 cards) at a time, then scrolled from top to bottom a screen at a
// time; beside it in the same run, a bare scroll area of 400 plain labels scrolled the same
// way. A step is one event-loop turn of the GUI thread; the longest is the stall.
// Goals: no step above 16 ms, the first round's page turns aside (`warm_longest_stall_ms`); a page
// of cards laid out under 8 ms after the first round (`warm_page_turn_ms`, a regression bound);
// the scroll within a small factor of the bare one; only cards on or near the screen hold their
// pictures. The first round's page turn is held to neither: it is the process's first text
// shaping and scroll-bar paint, part of the application's first frame.

#include "LocalService.h"
#include "Networking/APIClient.h"
#include "State/AppState.h"
#include "StepTiming.h"
#include "Support/BundledFonts.h"
#include "Support/ImageLoader.h"
#include "UI/Collections/CollectionScrollArea.h"
#include "UI/Collections/HighlightCollectionCard.h"
#include "UI/Collections/HighlightsViewController.h"
#include "support/FakeAPICredentials.h"
#include "Networking/APITransport.h"
#include "support/FakeNavigationAPI.h"
#include "support/FakePostsAPI.h"
#include "support/FakeSavedSearchAPI.h"
#include "support/RecordJSON.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QUrlQuery>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <benchmark/benchmark.h>

namespace {

constexpr int cardCount = 400;
constexpr int highlightsPerCard = 5;
constexpr int cardsPerPage = 10;
constexpr int pageCount = cardCount / cardsPerPage;

using testing_support::returning;

// Serves the cards' pictures from a thread of its own, so its work is not the client's.
LocalService& pictureService()
{
    static LocalService* instance = [] {
        auto* service = new LocalService;
        if (!service->start())
            qFatal("The local service did not start");
        return service;
    }();
    return *instance;
}

QString picture(const char* folder, int index)
{
    return pictureService().baseUrl().toString()
        + QStringLiteral("/demo-assets/%1/library-%2.png").arg(QLatin1String(folder)).arg(index);
}

Highlight benchHighlight(int card, int index)
{
    Highlight value;
    value.id = qint64(card) * highlightsPerCard + index + 1;
    value.itemID = card + 1;
    value.itemSlug = QStringLiteral("article-%1").arg(card);
    value.itemTitle = QStringLiteral("A considered headline about the subject of article number %1").arg(card);
    value.feedTitle = QStringLiteral("Feed %1").arg(card % 20);
    value.feedFaviconURL = picture("favicons", card % 20);
    value.imageURL = picture("images", card);
    value.itemURL = QStringLiteral("https://example.test/articles/%1").arg(card);
    value.quote = QStringLiteral("The passage that mattered enough to keep, long enough to wrap over a few lines of "
                                 "the card's column, as saved passages usually are (%1).")
                      .arg(index);
    value.note = index % 2 ? QStringLiteral("A note in the margin.") : QString();
    value.sourceView = QStringLiteral("reader");
    return value;
}

// Page p of the library, newest first, with the cursor of the next page.
QByteArray pageData(int page)
{
    QByteArray items = "[";
    for (int card = page * cardsPerPage; card < (page + 1) * cardsPerPage; ++card) {
        for (int index = 0; index < highlightsPerCard; ++index) {
            if (items.size() > 1)
                items += ',';
            items += testing_support::encoded(benchHighlight(card, index));
        }
    }
    const qint64 next = page + 1 < pageCount ? qint64(pageCount - page) * 1000 : 0;
    return R"({"items":)" + items + R"(],"next_cursor":)" + QByteArray::number(next) + "}";
}

// Every page's answer, written once before anything is timed: writing them is the service's
// work, not the client's page turn.
const std::vector<QByteArray>& pageAnswers()
{
    static const std::vector<QByteArray> answers = [] {
        std::vector<QByteArray> all;
        for (int page = 0; page < pageCount; ++page)
            all.push_back(pageData(page));
        return all;
    }();
    return answers;
}

// The service as the library sees it: each page of highlights by its cursor, and an empty
// answer to anything else the state sends. Like a network reply, an answer arrives on a later
// turn of the event loop, where the steps that take it in are timed.
class LibraryTransport final : public APITransport {
public:
    QCoro::Task<HTTPTransfer> send(QNetworkRequest request, QByteArray, QByteArray, CancellationToken) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        HTTPTransfer transfer;
        transfer.status = 200;
        transfer.url = request.url();
        QByteArray data = "null";
        if (transfer.url.path().endsWith(QLatin1String("/highlights"))) {
            const qint64 before = QUrlQuery(transfer.url).queryItemValue(QStringLiteral("before")).toLongLong();
            data = pageAnswers()[size_t(before > 0 ? int(pageCount - before / 1000) + 1 : 0)];
        }
        transfer.body = R"({"status":"ok","data":)" + data + "}";
        co_return transfer;
    }
};

// Adds one step, `work`, to `timing`: its time and the GUI thread's CPU time in it.
template <class Work>
void timeStep(Timing& timing, const QElapsedTimer& clock, Work work)
{
    const qint64 startNs = clock.nsecsElapsed();
    const qint64 cpuNs = threadCpuNs();
    work();
    timing.longestStepMs = std::max(timing.longestStepMs, double(clock.nsecsElapsed() - startNs) / 1e6);
    timing.longestWorkMs = std::max(timing.longestWorkMs, double(threadCpuNs() - cpuNs) / 1e6);
}

// Runs event-loop turns until `done`, timing each.
template <class Done>
Timing turnsUntil(Done done, Timing steps = {})
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000)
        timeStep(steps, clock, [] { QApplication::processEvents(QEventLoop::AllEvents); });
    steps.totalMs += double(clock.nsecsElapsed()) / 1e6;
    return steps;
}

// Scrolls `area` a screen at a time from top to bottom, painting after every move.
Timing scrollThrough(QAbstractScrollArea& area)
{
    Timing steps;
    QScrollBar* bar = area.verticalScrollBar();
    bar->setValue(0);
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    while (bar->value() < bar->maximum()) {
        timeStep(steps, clock, [&] {
            bar->setValue(bar->value() + area.viewport()->height());
            area.viewport()->repaint();
            QApplication::processEvents();
        });
    }
    steps.totalMs = double(clock.nsecsElapsed()) / 1e6;
    return steps;
}

// The same texts as plain labels in a plain scroll area: the yardstick.
std::unique_ptr<QScrollArea> bareArea()
{
    auto area = std::make_unique<QScrollArea>();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    for (int card = 0; card < cardCount; ++card) {
        QStringList lines;
        for (int index = 0; index < highlightsPerCard; ++index)
            lines << benchHighlight(card, index).quote;
        auto* label = new QLabel(benchHighlight(card, 0).itemTitle + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->resize(1000, 800);
    area->show();
    QApplication::processEvents();
    return area;
}

void HighlightsLibraryPagedAndScrolled(benchmark::State& run)
{
    pictureService();
    // The application registers its bundled fonts and makes its image loader (the sidebar's
    // icons need it) while it starts, before the library can show: that is the launch's cost,
    // not this view's.
    BundledFonts::registration();
    ImageLoader::shared();
    pageAnswers();
    Timing longest;
    double pageLongestMs = 0;
    double pageLongestWorkMs = 0;
    double warmPageLongestMs = 0;
    double warmPageLongestWorkMs = 0;
    double warmLongestMs = 0;
    bool cold = true;
    double scrollTotal = 0;
    double bareTotal = 0;
    int holding = 0;
    int onScreen = 0;
    for (auto _ : run) {
        APIClient client(std::make_unique<LibraryTransport>(), std::make_unique<FakeAPICredentials>(),
            [] { return QUrl(QStringLiteral("https://api.quenlark.test/")); });
        testing_support::FakeNavigationAPI navigation;
        testing_support::FakePostsAPI posts;
        testing_support::FakeSavedSearchAPI savedSearches;
        posts.postsCall.answer = returning(FeedItemsPage());
        AppState::Collaborators collaborators;
        collaborators.api = &client;
        collaborators.navigationAPI = &navigation;
        collaborators.postsAPI = &posts;
        collaborators.savedSearchAPI = &savedSearches;
        collaborators.hasSession = [] { return true; };
        AppState state(std::move(collaborators));

        HighlightsViewController library(false, &state);
        library.resize(1000, 800);
        library.show();
        QApplication::processEvents();

        Timing paging;
        for (int page = 0; page < pageCount; ++page) {
            const size_t before = library.highlights().size();
            if (page == 0)
                state.setSelection(SidebarSelection::highlights(std::nullopt));
            else
                library.pages().loadMore();
            paging = turnsUntil([&] { return library.highlights().size() > before && !library.pages().isLoading(); }, paging);
            if (library.highlights().size() <= before) {
                run.SkipWithError(("a page did not arrive: " + library.statusLabel()->text() + " " + QString::number(page) + " scope " + library.scope().value_or(QStringLiteral("none")) + (library.pages().isLoading() ? " loading" : " idle")).toStdString().c_str());
                return;
            }
        }
        // The cards the pages brought far below the screen are laid out on later turns: those
        // turns are the paging's, and must not run inside the plain labels' scroll.
        const qreal width = library.scrollArea()->viewport()->width();
        paging = turnsUntil([&] {
            return std::all_of(library.cards().begin(), library.cards().end(),
                [width](const HighlightCollectionCard* card) { return card->isArranged(width); });
        }, paging);
        pageLongestMs = std::max(pageLongestMs, paging.longestStepMs);
        pageLongestWorkMs = std::max(pageLongestWorkMs, paging.longestWorkMs);
        const bool warm = !std::exchange(cold, false);
        if (warm) {
            warmPageLongestMs = std::max(warmPageLongestMs, paging.longestStepMs);
            warmPageLongestWorkMs = std::max(warmPageLongestWorkMs, paging.longestWorkMs);
        }
        if (library.cards().size() != size_t(cardCount))
            run.SkipWithError("the library did not build every card");

        const std::unique_ptr<QScrollArea> bare = bareArea();
        const Timing bareScroll = scrollThrough(*bare);
        const Timing scroll = scrollThrough(*library.scrollArea());
        bareTotal += bareScroll.totalMs;
        scrollTotal += scroll.totalMs;
        run.SetIterationTime(scroll.totalMs / 1000);
        longest.longestStepMs = std::max({ longest.longestStepMs, paging.longestStepMs, scroll.longestStepMs });
        warmLongestMs = std::max({ warmLongestMs, warm ? paging.longestStepMs : 0.0, scroll.longestStepMs });
        longest.longestWorkMs = std::max({ longest.longestWorkMs, paging.longestWorkMs, scroll.longestWorkMs });
        holding = 0;
        onScreen = 0;
        for (HighlightCollectionCard* card : library.cards()) {
            holding += card->holdsPictures();
            onScreen += card->isOnScreen();
        }
    }
    run.counters["over_bare"] = scrollTotal / bareTotal;
    run.counters["longest_stall_ms"] = longest.longestStepMs;
    run.counters["warm_longest_stall_ms"] = warmLongestMs;
    run.counters["longest_gui_work_ms"] = longest.longestWorkMs;
    run.counters["page_turn_ms"] = pageLongestMs;
    // The GUI thread's own time in that step: what a busy machine does not add to.
    run.counters["page_turn_gui_work_ms"] = pageLongestWorkMs;
    // Without the first round, whose first page is the process's first use of the cards' fonts,
    // of the image loader and of the scroll bar's style: what paging costs once those exist.
    run.counters["warm_page_turn_ms"] = warmPageLongestMs;
    run.counters["warm_page_turn_gui_work_ms"] = warmPageLongestWorkMs;
    run.counters["cards_holding_pictures"] = holding;
    run.counters["cards_on_screen"] = onScreen;
}

BENCHMARK(HighlightsLibraryPagedAndScrolled)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
