// The application as the reader-opening benchmark measures it: signed in to the local service
// as its demo user and launched as the application launches. Once its reader engine has warmed
// up on its own after the first frame, it opens ten posts of a feed whose articles the service
// has no reader version of, so that each goes through the publisher's page and the reader
// script, one after the other in Reader mode; for each it writes "open <ms>", the time from the
// open request to the first frame that paints the article's text, then "done".
// With --first-frame it ends at its first frame instead, before the warm-up starts.
// Usage: bench_reader_open_app <address of the local service> [--first-frame]

#include "AppDriving.h"
#include "SignedInLaunch.h"

#include "App/AppDelegate.h"
#include "Reader/ArticleExtractor.h"
#include "Reader/ReaderScriptPage.h"
#include "State/AppState.h"
#include "UI/MainWindow/MainWindowController.h"
#include "UI/Reader/NativeReaderView.h"
#include "UI/Reader/ReaderTextView.h"
#include "UI/Reader/ReaderViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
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

// Notes when the reader's text view has painted the article the reader holds as ready: the
// frame ends right after the paint event, when the event posted ahead of other work arrives.
class TextPaintWatch : public QObject {
public:
    explicit TextPaintWatch(ReaderViewController& reader)
        : m_reader(reader)
    {
        qApp->installEventFilter(this);
    }

    // Watches for the article `itemID`, whose document replaces the one the view shows now.
    void arm(qint64 itemID)
    {
        m_armed = true;
        m_painted = false;
        m_itemID = itemID;
        m_before = m_reader.nativeReader().textView()->document();
    }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_armed && event->type() == QEvent::Paint && m_reader.documentReady()) {
            ReaderTextView* text = m_reader.nativeReader().textView();
            if (watched == text->viewport() && text->isVisible() && AppState::shared().selectedItemID() == m_itemID
                && text->document() != m_before && !text->document()->isEmpty()) {
                m_armed = false;
                QCoreApplication::postEvent(this, new QEvent(framePainted), Qt::HighEventPriority);
            }
        }
        return false;
    }
    bool event(QEvent* event) override
    {
        if (event->type() != framePainted)
            return QObject::event(event);
        m_painted = true;
        return true;
    }

private:
    ReaderViewController& m_reader;
    const QTextDocument* m_before = nullptr;
    qint64 m_itemID = 0;
    bool m_armed = false;
    bool m_painted = false;
};

// Resolves once the reader's engine has loaded the document of its warm-up.
QCoro::Task<bool> warmedUp(MainWindowController& window)
{
    ArticleExtractor* extractor = nullptr;
    if (!co_await until([&] { return (extractor = window.findChild<ArticleExtractor*>()) != nullptr; }, timeoutMs))
        co_return false;
    auto* page = extractor->findChild<ReaderScriptPage*>();
    if (!page)
        co_return false;
    bool loaded = false;
    const QMetaObject::Connection connection
        = QObject::connect(page, &ReaderScriptPage::documentLoaded, [&loaded] { loaded = true; });
    const bool done = co_await until([&] { return loaded; }, timeoutMs);
    QObject::disconnect(connection);
    co_return done;
}

QCoro::Task<void> openArticles(MainWindowController& window)
{
    if (!co_await warmedUp(window)) {
        fail("the reader engine did not warm up");
        co_return QCoreApplication::exit(1);
    }
    AppState& state = AppState::shared();
    state.setSelection(SidebarSelection::feed(feedChannel, extractedFeed));
    const std::function<bool()> listed = [&state] { return !state.isLoadingItems() && state.items().size() >= size_t(opens); };
    if (!co_await until(listed, timeoutMs)) {
        fail("the feed's posts did not load");
        co_return QCoreApplication::exit(1);
    }
    // The list's own pictures settle before the first article, and so does the list itself, which
    // may load once more meanwhile (empty until it has).
    co_await pause(500);
    if (!co_await until(listed, timeoutMs)) {
        fail("the feed's posts did not load again");
        co_return QCoreApplication::exit(1);
    }
    const std::vector<FeedItem> items = state.items();

    ReaderViewController& reader = *window.readerViewController();
    TextPaintWatch watch(reader);
    for (int i = 0; i < opens; ++i) {
        watch.arm(items.at(size_t(i)).id);
        QElapsedTimer clock;
        clock.start();
        state.openArticle(items.at(size_t(i)));
        if (!co_await until([&] { return watch.painted(); }, timeoutMs)) {
            fail("an article's text was not painted");
            co_return QCoreApplication::exit(1);
        }
        report("open", double(clock.nsecsElapsed()) / 1e6);
        // Its pictures arrive before the next one opens, as a reader would look at them.
        co_await pause(300);
    }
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
    std::optional<QCoro::Task<void>> run;
    return runSignedIn(argc, argv, FirstPaintReport::Then::stay,
        [&run](AppDelegate& delegate) { run.emplace(openArticles(*delegate.mainWindowController())); });
}
