#include "UI/Reader/MediaPlayerView.h"
#include "UI/Reader/VideoFrameView.h"
#include "support/Await.h"

#include <QApplication>
#include <QMediaPlayer>
#include <QPointer>
#include <QScrollArea>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A frame of one colour, as a decoder hands it over.
QVideoFrame solidFrame(QSize size, QColor color)
{
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRA8888));
    frame.map(QVideoFrame::WriteOnly);
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = frame.bits(0) + y * frame.bytesPerLine(0);
        for (int x = 0; x < size.width(); ++x) {
            line[4 * x] = uchar(color.blue());
            line[4 * x + 1] = uchar(color.green());
            line[4 * x + 2] = uchar(color.red());
            line[4 * x + 3] = 255;
        }
    }
    frame.unmap();
    return frame;
}

// The player's picture is painted in the window by the player itself: no widget turns into a
// native window, the one holding the reader keeps its own, and each frame the player delivers
// shows, whole, letterboxed in black.
TEST(MediaPlayerView, PaintsItsFramesInTheWindowWithoutNativeWindows)
{
    QWidget window;
    window.resize(600, 400);
    auto* scroller = new QScrollArea(&window);
    scroller->setGeometry(0, 0, 600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const WId id = window.winId();

    auto* player = new MediaPlayerView(QUrl(QStringLiteral("http://127.0.0.1:9/clip.webm")), false,
        QStringLiteral("Clip"), scroller->viewport());
    player->setGeometry(0, 0, 480, 400);
    player->show();
    QApplication::processEvents();
    for (const QWidget* child : window.findChildren<QWidget*>())
        EXPECT_EQ(child->internalWinId(), WId(0)) << child->metaObject()->className();
    EXPECT_EQ(window.winId(), id);

    auto* picture = player->findChild<VideoFrameView*>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(player->player().videoSink(), picture->videoSink());
    EXPECT_EQ(picture->grab().toImage().pixelColor(picture->rect().center()), QColor(Qt::black));

    // A 16:9 frame in a taller picture: the frame across the width, black above and below.
    picture->videoSink()->setVideoFrame(solidFrame({ 160, 90 }, QColor(200, 30, 40)));
    QApplication::processEvents();
    const QImage shown = picture->grab().toImage();
    const QPoint centre = picture->rect().center();
    const int frameHeight = picture->width() * 9 / 16;
    ASSERT_LT(frameHeight + 20, picture->height());
    EXPECT_EQ(shown.pixelColor(centre), QColor(200, 30, 40));
    EXPECT_EQ(shown.pixelColor(4, centre.y()), QColor(200, 30, 40));
    EXPECT_EQ(shown.pixelColor(centre.x(), centre.y() - frameHeight / 2 - 6), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(centre.x(), centre.y() + frameHeight / 2 + 6), QColor(Qt::black));
}

// A player thrown away while its media still loads is hidden at once and deleted only when the
// loading ended, so that its pipeline is not torn down in the middle of it; one whose loading
// ended goes at once.
TEST(MediaPlayerView, ADiscardedPlayerGoesOnceItsMediaNoLongerLoads)
{
    // A server that takes the connection and answers nothing until it closes it.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::vector<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection())
            held.push_back(socket);
    });
    QWidget window;
    window.resize(600, 400);
    window.show();
    const auto player = [&](const QString& address) {
        auto* made = new MediaPlayerView(QUrl(address), true, QStringLiteral("Clip"), &window);
        made->show();
        return QPointer<MediaPlayerView>(made);
    };
    QPointer<MediaPlayerView> loading = player(QStringLiteral("http://127.0.0.1:%1/clip.mp3").arg(silent.serverPort()));
    QPointer<MediaPlayerView> failed = player(QStringLiteral("http://127.0.0.1:9/clip.mp3"));
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return !held.empty() && failed->player().mediaStatus() != QMediaPlayer::LoadingMedia;
    }));
    ASSERT_EQ(loading->player().mediaStatus(), QMediaPlayer::LoadingMedia);

    loading->discard();
    failed->discard();
    EXPECT_FALSE(loading->isVisible());
    EXPECT_TRUE(testing_support::waitUntil([&] { return failed.isNull(); }));
    QTest::qWait(100);
    ASSERT_FALSE(loading.isNull());

    for (QTcpSocket* socket : held)
        socket->close();
    EXPECT_TRUE(testing_support::waitUntil([&] { return loading.isNull(); }, 20000));
}

} // namespace
