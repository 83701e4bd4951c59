// The application as the browsing-memory benchmark measures it: signed in to the local service
// as its demo user and launched as the application launches; then it opens four channel lists
// from the sidebar with a click each and scrolls each to its end with the mouse wheel, paging
// in every post, and goes back to the front page. It writes "rss_first_list <MiB>" after the
// first list, "rss_end <MiB>" back on the front page, "tree_pss <MiB>" (itself and every
// process it started, the web engine's included) after five articles opened in Reader mode,
// each line as "name value", then "done".
// Usage: bench_browse_app <address of the local service> <channel name>...

#include "AppDriving.h"
#include "ProcessMemory.h"
#include "SignedInLaunch.h"

#include "App/AppDelegate.h"
#include "State/AppState.h"
#include "UI/Articles/ArticleTableView.h"
#include "UI/Articles/ItemListViewController.h"
#include "UI/MainWindow/MainWindowController.h"
#include "UI/Reader/ReaderViewController.h"
#include "UI/Sidebar/NavigationOutlineView.h"
#include "UI/Sidebar/SidebarViewController.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace app_driving;

namespace {

constexpr int timeoutMs = 60000;
constexpr int scrollTimeoutMs = 180000;
constexpr int articlesOpened = 5;

// The sidebar row titled `title`, when it is on screen.
std::optional<QRect> sidebarRow(MainWindowController& window, const QString& title)
{
    NavigationOutlineView* outline = window.sidebarViewController()->outlineView();
    QAbstractItemModel* model = outline->model();
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, title, 1,
        Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return std::nullopt;
    const QRect row = outline->visualRect(found.front());
    if (row.isEmpty() || !outline->viewport()->rect().contains(row.center()))
        return std::nullopt;
    return row;
}

QCoro::Task<bool> clickSidebarRow(MainWindowController& window, QString title)
{
    std::optional<QRect> row;
    if (!co_await until([&] { return (row = sidebarRow(window, title)).has_value(); }, timeoutMs))
        co_return false;
    QTest::mouseClick(window.sidebarViewController()->outlineView()->viewport(), Qt::LeftButton, {}, row->center());
    co_return true;
}

// Wheels the article list down a notch a frame until it stands at its end with every page in.
QCoro::Task<bool> scrollToEnd(MainWindowController& window)
{
    AppState& state = AppState::shared();
    ArticleTableView* table = window.itemListViewController()->tableView();
    QElapsedTimer clock;
    clock.start();
    int stillAtEnd = 0;
    // At the end for a while, so that a page that was about to be asked for is in too.
    while (stillAtEnd < 30) {
        if (clock.elapsed() > scrollTimeoutMs)
            co_return false;
        QWidget* viewport = table->viewport();
        const QPoint at = viewport->rect().center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        co_await pause(16);
        const QScrollBar* bar = table->verticalScrollBar();
        const bool atEnd = bar->value() == bar->maximum() && !state.hasMore() && !state.isLoadingMore()
            && !state.isLoadingItems();
        stillAtEnd = atEnd ? stillAtEnd + 1 : 0;
    }
    co_return true;
}

double residentMiB()
{
    return process_memory::of(QCoreApplication::applicationPid()).rssMiB;
}

QCoro::Task<void> browse(MainWindowController& window, QStringList channels)
{
    AppState& state = AppState::shared();
    for (int i = 0; i < channels.size(); ++i) {
        if (!co_await clickSidebarRow(window, channels[i])) {
            fail("a channel's row is not in the sidebar");
            co_return QCoreApplication::exit(1);
        }
        if (!co_await until([&] { return state.selection().as<SidebarSelection::Channel>() && !state.isLoadingItems()
                                      && state.items().size() > 0; }, timeoutMs)
            || !co_await scrollToEnd(window)) {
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
