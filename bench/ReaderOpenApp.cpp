// The application as the reader-opening benchmark measures it: signed in to the local service
// as its demo user and launched as the application launches. From its first frame to the end of
// the reader engine's warm-up, which starts on its own after that frame, it watches the GUI
// thread's turns and writes "warmup_stall <ms>" and "warmup_work <ms>", the longest turn and the
// most CPU time the thread used in one. Then, as a person reads, it opens ten posts of a feed
// whose articles the service has no reader version of, so that each goes through its publisher's
// page and the reader script: a click on the post's row in the list, the article in Reader mode,
// then the mouse's back button to the list again. Each article's page comes from a host the
// application has not connected to (the service serves the pages on many loopback addresses).
// For each it writes "open <ms>", from the click to the first frame that paints the article's
// text, and then "bare <ms>", the same article's page set into a bare QTextBrowser of the
// reader's size, from setting it to its first painted frame. Then it scrolls four pictured
// channel lists to their ends, goes back to the feed and opens one more post of it, writing
// "browsed_open <ms>"; then "done".
// With --first-frame it ends at its first frame instead, before the warm-up starts.
// Usage: bench_reader_open_app <address of the local service> [--first-frame]

#include "BrowsingDemoData.h"
#include "ListBrowsing.h"
#include "SignedInLaunch.h"
#include "StallMeter.h"

#include "App/AppDelegate.h"
#include "Reader/ArticleExtractor.h"
#include "UI/MainWindow/ContentHostController.h"
#include "UI/Reader/NativeReaderView.h"
#include "UI/Reader/ReaderTextView.h"
#include "UI/Reader/ReaderViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTextBrowser>
#include <QCoro/QCoroNetworkReply>
#include <cstring>
#include <functional>

using namespace app_driving;

namespace {

// The demo feed whose publisher pages the reader extracts (it has pictures, and the service
// keeps no reader version of its articles), in the channel that shows it.
constexpr qint64 extractedFeed = 13;
constexpr qint64 feedChannel = 101;
constexpr int opens = 10;
constexpr int timeoutMs = 30000;

const QEvent::Type framePainted = QEvent::Type(QEvent::User + 2);

// Notes when a widget that `shows` accepts has been painted: the frame ends right after the
// paint event, when the event posted ahead of other work arrives. The time is taken then, not
// when a waiting caller next looks.
class FrameWatch : public QObject {
public:
    FrameWatch() { qApp->installEventFilter(this); }

    // Watches for a paint of a widget that `shows` accepts, from now.
    void arm(std::function<bool(QObject*)> shows)
    {
        m_shows = std::move(shows);
        m_painted = false;
        m_clock.start();
    }
    bool painted() const { return m_painted; }
    // The milliseconds from arm() to the end of the frame that painted.
    double paintedMs() const { return m_paintedMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_shows && event->type() == QEvent::Paint && m_shows(watched)) {
            m_shows = nullptr;
            QCoreApplication::postEvent(this, new QEvent(framePainted), Qt::HighEventPriority);
        }
        return false;
    }
    bool event(QEvent* event) override
    {
        if (event->type() != framePainted)
            return QObject::event(event);
        m_paintedMs = double(m_clock.nsecsElapsed()) / 1e6;
        m_painted = true;
        return true;
    }

private:
    std::function<bool(QObject*)> m_shows;
    bool m_painted = false;
    QElapsedTimer m_clock;
    double m_paintedMs = 0;
};

// Whether the reader's text view paints the article `itemID` in a document other than `before`.
std::function<bool(QObject*)> articleText(ReaderViewController& reader, qint64 itemID)
{
    const QTextDocument* before = reader.nativeReader().textView()->document();
    return [&reader, itemID, before](QObject* watched) {
        ReaderTextView* text = reader.nativeReader().textView();
        return reader.documentReady() && watched == text->viewport() && text->isVisible()
            && AppState::shared().selectedItemID() == itemID && text->document() != before
            && !text->document()->isEmpty();
    };
}

// Resolves once the reader's engine has finished its warm-up.
QCoro::Task<bool> warmedUp(MainWindowController& window)
{
    ArticleExtractor* extractor = nullptr;
    if (!co_await until([&] { return (extractor = window.findChild<ArticleExtractor*>()) != nullptr; }, timeoutMs))
        co_return false;
    co_return co_await until([extractor] { return extractor->isWarm(); }, timeoutMs);
}

QCoro::Task<bool> showFeed()
{
    AppState& state = AppState::shared();
    state.setSelection(SidebarSelection::feed(feedChannel, extractedFeed));
    const std::function<bool()> listed = [&state] {
        return !state.isLoadingItems() && state.items().size() > size_t(opens);
    };
    if (!co_await until(listed, timeoutMs))
        co_return false;
    // The list's own pictures settle before the first article, and so does the list itself, which
    // may load once more meanwhile (empty until it has).
    co_await pause(500);
    co_return co_await until(listed, timeoutMs);
}

class ArticleOpener {
public:
    ArticleOpener(MainWindowController& window, FrameWatch& watch)
        : m_window(window)
        , m_watch(watch)
    {
        m_bare.resize(window.readerViewController()->nativeReader().textView()->size());
    }

    // Clicks the post's row and waits for its article's text to be painted; the milliseconds,
    // or none when it was not.
    QCoro::Task<std::optional<double>> open(FeedItem item)
    {
        const QString host = QUrl(item.url.value_or(QString())).host();
        if (m_hosts.contains(host)) {
            fail("two articles came from one host");
            co_return std::nullopt;
        }
        m_hosts.insert(host);
        ArticleTableView* rows = m_window.itemListViewController()->tableView();
        const std::vector<FeedItem> items = AppState::shared().items();
        const auto listed = std::find_if(items.begin(), items.end(), [&](const FeedItem& row) { return row.id == item.id; });
        if (listed == items.end()) {
            fail("the post is not in the list");
            co_return std::nullopt;
        }
        const QModelIndex index = rows->model()->index(int(listed - items.begin()), 0);
        rows->scrollTo(index);
        co_await pause(100);
        m_watch.arm(articleText(*m_window.readerViewController(), item.id));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(index).center());
        if (!co_await until([&] { return m_watch.painted(); }, timeoutMs)) {
            fail("an article's text was not painted");
            co_return std::nullopt;
        }
        co_return m_watch.paintedMs();
    }

    // The mouse's back button to the list, then a moment for the list's slide to end.
    QCoro::Task<bool> back()
    {
        QTest::mouseClick(m_window.contentHost(), Qt::BackButton);
        const bool listed = co_await until([this] {
            return !AppState::shared().selectedItemID() && !m_window.contentHost()->isSliding();
        }, timeoutMs);
        co_await pause(300);
        co_return listed;
    }

    // The article's page set into the bare browser, to its first painted frame.
    QCoro::Task<std::optional<double>> showBare(FeedItem item)
    {
        QNetworkReply* reply = m_network.get(QNetworkRequest(QUrl(item.url.value_or(QString()))));
        co_await qCoro(reply).waitForFinished();
        reply->deleteLater();
        const QString html = QString::fromUtf8(reply->readAll());
        m_bare.clear();
        m_watch.arm([this](QObject* watched) { return watched == m_bare.viewport(); });
        m_bare.setHtml(html);
        m_bare.show();
        const bool painted = co_await until([&] { return m_watch.painted(); }, timeoutMs);
        m_bare.hide();
        if (!painted) {
            fail("the bare browser did not paint");
            co_return std::nullopt;
        }
        co_return m_watch.paintedMs();
    }

private:
    MainWindowController& m_window;
    FrameWatch& m_watch;
    QSet<QString> m_hosts;
    QNetworkAccessManager m_network;
    QTextBrowser m_bare;
};

QCoro::Task<void> openArticles(MainWindowController& window, FrameWatch& watch)
{
    const auto exitFailed = [](const char* why) {
        fail(why);
        QCoreApplication::exit(1);
    };
    // The first frame, from which the warm-up's turns are watched.
    watch.arm([&window](QObject* watched) { return watched == &window; });
    if (!co_await until([&] { return watch.painted(); }, timeoutMs))
        co_return exitFailed("the window was not painted");
    std::optional<StallMeter> stalls(std::in_place);
    if (!co_await warmedUp(window))
        co_return exitFailed("the reader engine did not warm up");
    report("warmup_stall", stalls->stalls().longestMs);
    report("warmup_work", stalls->stalls().longestWorkMs);
    stalls.reset();

    if (!co_await showFeed())
        co_return exitFailed("the feed's posts did not load");
    const std::vector<FeedItem> items = AppState::shared().items();
    ArticleOpener opener(window, watch);
    for (int i = 0; i < opens; ++i) {
        const std::optional<double> opened = co_await opener.open(items.at(size_t(i)));
        if (!opened)
            co_return QCoreApplication::exit(1);
        report("open", *opened);
        // Its pictures arrive before the person goes back, as a reader would look at them.
        co_await pause(300);
        if (!co_await opener.back())
            co_return exitFailed("the list did not come back");
        const std::optional<double> bare = co_await opener.showBare(items.at(size_t(i)));
        if (!bare)
            co_return QCoreApplication::exit(1);
        report("bare", *bare);
    }

    // From the front page, as after a launch.
    if (!co_await clickSidebarRow(window, QStringLiteral("Your Front Page"))
        || !co_await until([&] { return window.isHome() && !AppState::shared().isLoadingItems(); }, timeoutMs))
        co_return exitFailed("the front page did not come back");
    for (const QString& channel : browsing_demo_data::channels) {
        if (!co_await browseChannel(window, channel))
            co_return exitFailed("a channel's list did not load to its end");
    }
    if (!co_await showFeed())
        co_return exitFailed("the feed's posts did not load again");
    const std::vector<FeedItem> relisted = AppState::shared().items();
    const std::optional<double> opened = co_await opener.open(relisted.at(size_t(opens)));
    if (!opened)
        co_return QCoreApplication::exit(1);
    report("browsed_open", *opened);
    std::puts("done");
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    const bool firstFrameOnly = argc > 2 && std::strcmp(argv[2], "--first-frame") == 0;
    if (firstFrameOnly)
        return runSignedIn(argc, argv, FirstPaintReport::Then::exit);
    std::optional<FrameWatch> watch;
    std::optional<QCoro::Task<void>> run;
    return runSignedIn(argc, argv, FirstPaintReport::Then::stay, [&](AppDelegate& delegate) {
        watch.emplace();
        run.emplace(openArticles(*delegate.mainWindowController(), *watch));
    });
}
