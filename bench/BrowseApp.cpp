// The application as the browsing-memory benchmark measures it: signed in to the local service
// as its demo user and launched as the application launches; then it opens four channel lists
// from the sidebar with a click each and scrolls each to its end with the mouse wheel, paging
// in every post, and goes back to the front page. It writes "rss_first_list <MiB>" after the
// first list, "rss_end <MiB>" back on the front page, "tree_pss <MiB>" (itself and every
// process it started, the web engine's included) after five articles opened in Reader mode,
// each line as "name value", then "done".
// Usage: bench_browse_app <address of the local service> <channel name>...

#include "ListBrowsing.h"
#include "ProcessMemory.h"
#include "SignedInLaunch.h"

#include "App/AppDelegate.h"
#include "UI/Reader/ReaderViewController.h"

#include <QApplication>

using namespace app_driving;

namespace {

constexpr int timeoutMs = 60000;
constexpr int articlesOpened = 5;

double residentMiB()
{
    return process_memory::of(QCoreApplication::applicationPid()).rssMiB;
}

QCoro::Task<void> browse(MainWindowController& window, QStringList channels)
{
    AppState& state = AppState::shared();
    for (int i = 0; i < channels.size(); ++i) {
        if (!co_await browseChannel(window, channels[i])) {
            fail("a channel's list did not load to its end");
            co_return QCoreApplication::exit(1);
        }
        report("list_posts", double(state.items().size()));
        if (i == 0) {
            // The pictures on screen come in before the figure is taken.
            co_await pause(1000);
            report("rss_first_list", residentMiB());
        }
    }
    if (!co_await clickSidebarRow(window, QStringLiteral("Your Front Page"))
        || !co_await until([&] { return window.isHome() && !state.isLoadingItems(); }, timeoutMs)) {
        fail("the front page did not come back");
        co_return QCoreApplication::exit(1);
    }
    co_await pause(2000);
    report("rss_end", residentMiB());

    const std::vector<FeedItem> items = state.items();
    ReaderViewController& reader = *window.readerViewController();
    for (size_t i = 0; i < std::min<size_t>(articlesOpened, items.size()); ++i) {
        state.openArticle(items[i]);
        if (!co_await until([&] { return state.selectedItemID() == items[i].id && reader.documentReady(); }, timeoutMs)) {
            fail("an article did not open");
            co_return QCoreApplication::exit(1);
        }
        co_await pause(500);
    }
    co_await pause(1000);
    report("tree_pss", process_memory::ofTree(QCoreApplication::applicationPid()).pssMiB);
    std::puts("done");
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    QStringList channels;
    for (int i = 2; i < argc; ++i)
        channels.append(QString::fromLocal8Bit(argv[i]));
    std::optional<QCoro::Task<void>> run;
    return runSignedIn(argc, argv, FirstPaintReport::Then::stay,
        [&](AppDelegate& delegate) { run.emplace(browse(*delegate.mainWindowController(), channels)); });
}
