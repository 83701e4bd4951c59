#include "UI/MainWindow/MainWindowControllerFixture.h"
#include "support/Await.h"
#include "support/StaticHttpServer.h"

#include "UI/Reader/MediaPlayerView.h"
#include "UI/Reader/ReaderViewController.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

using namespace mainwindow_testing;
using testing_support::waitUntil;

namespace {

// The window's widgets that have become native windows of their own.
QStringList nativeChildren(const QWidget& window)
{
    QStringList names;
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        if (child->internalWinId() && !child->isWindow())
            names.append(QString::fromLatin1(child->metaObject()->className()));
    }
    return names;
}

// The window stays the one window it was when first shown, with the same id, however the
// article shows its media: a native video player inside a scrolling view, then the first web
// page. (Made again, a window gets a new id on X11: the tests run this case there too.)
TEST_F(MainWindowTest, AVideoPlayerAndTheFirstWebPageKeepTheWindow)
{
    StaticHttpServer site;
    site.serve(QStringLiteral("/article.html"),
        StaticHttpServer::Response("<!doctype html><p>An article on the web.</p>", "text/html"));
    open();
    QWindow* const handle = window->windowHandle();
    const WId id = window->winId();

    auto* scroller = new QScrollArea(window.get());
    scroller->setGeometry(40, 120, 480, 360);
    auto* player = new MediaPlayerView(QUrl(QStringLiteral("http://127.0.0.1:9/clip.webm")), false,
        QStringLiteral("Clip"), scroller->viewport());
    player->setGeometry(0, 0, 400, 260);
    scroller->show();
    player->show();
    QApplication::processEvents();
    EXPECT_EQ(nativeChildren(*window), QStringList());
    EXPECT_EQ(window->windowHandle(), handle);
    EXPECT_EQ(window->winId(), id);
    delete scroller;

    FeedItem item = post(7);
    item.url = QStringLiteral("http://127.0.0.1:%1/article.html").arg(site.port());
    openArticle(item);
    window->showWebMode();
    // The page is drawn once the web view holds the engine's own widget.
    ASSERT_TRUE(waitUntil([&] {
        for (const QWidget* child : window->readerViewController()->findChildren<QWidget*>()) {
            if (child->inherits("QQuickWidget") && child->isVisible())
                return true;
        }
        return false;
    }, 20000));
    ASSERT_TRUE(waitUntil([&] { return !site.requests().empty(); }, 20000));
    QTest::qWait(300);
    EXPECT_EQ(window->windowHandle(), handle);
    EXPECT_EQ(window->winId(), id);
    EXPECT_TRUE(window->windowHandle()->isExposed());
}

} // namespace
