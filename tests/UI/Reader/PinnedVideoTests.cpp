#include "ReaderViewFixture.h"
#include "support/Await.h"

#include "Platform/NotificationCenter.h"
#include "Reader/NativeReaderRenderer.h"
#include "Support/NotificationNames.h"
#include "UI/Reader/MediaPlayerView.h"
#include "UI/Reader/PinnedVideoController.h"
#include "UI/Reader/PinnedVideoOverlay.h"
#include "UI/Reader/ReaderTextView.h"
#include "UI/Reader/ReaderVideoPlaceholderView.h"
#include "UI/Reader/VideoActionButton.h"

#include <QApplication>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace reader_view_fixture;
using testing_support::waitUntil;

namespace {

// An article with one native video (served from a closed loopback port: nothing plays) and
// one audio player.
ExtractedArticle videoArticle()
{
    DocumentBuilder builder;
    builder.paragraph(QStringLiteral("The new ferry, filmed from the quay."))
        .node(element("video", {}, { { QStringLiteral("src"), QStringLiteral("http://127.0.0.1:9/ferry.mp4") } }))
        .node(element("audio", {}, { { QStringLiteral("src"), QStringLiteral("http://127.0.0.1:9/horn.mp3") } }))
        .paragraph(QStringLiteral("More boats in July."));
    return article(builder.document);
}

// Shows the article of videoArticle() as post `id`, and turns the event loop until its players,
// which are made on later turns, or the placeholder of its pinned video stand in the text.
void showVideoArticle(NativeReaderView& view, qint64 id)
{
    view.show(post(id), videoArticle(), std::nullopt, true);
    ASSERT_TRUE(waitUntil([&] { return view.players().size() + view.pinnedPlaceholders().size() == 2; }));
}

// A reader with a pinned-video controller whose overlay floats over the window.
struct PinningReader : ShownReader {
    PinningReader()
        : ShownReader({ 900, 700 })
    {
        controller.overlay()->setParent(&window);
        controller.overlay()->setGeometry(window.rect());
        controller.pane = [this] { return view; };
        view->pinnedVideo = &controller;
        view->onReturnToPost = [this](const FeedItem& item) { returnedTo.push_back(item.id); };
    }
    TextRange videoRange() const { return view->renderer()->attachments()[0].range; }
    PinnedVideoController controller;
    std::vector<qint64> returnedTo;
};

} // namespace

TEST(PinnedVideo, OnlyVideosGetAPinButtonAndOnlyWithAController)
{
    ShownReader plain;
    showVideoArticle(*plain.view, 1);
    EXPECT_EQ(plain.view->players().size(), 2u);
    EXPECT_TRUE(plain.view->pinButtons().empty());

    PinningReader reader;
    showVideoArticle(*reader.view, 1);
    ASSERT_EQ(reader.view->pinButtons().size(), 1u);
    EXPECT_EQ(reader.view->pinButtons().front().first.range, reader.videoRange());
    // 28 by 28, 8 points inside the video's top right corner.
    const QWidget* video = reader.view->players().front().second;
    const QRect button = reader.view->pinButtons().front().second->geometry();
    const QPoint corner = video->mapTo(reader.view, QPoint(video->width(), 0));
    EXPECT_EQ(button.size(), QSize(28, 28));
    EXPECT_EQ(button.topLeft(), corner + QPoint(-36, 8));
}

TEST(PinnedVideo, PinningMovesThePlayerIntoTheOverlayAndClosingBringsItBack)
{
    PinningReader reader;
    showVideoArticle(*reader.view, 1);
    QWidget* player = reader.view->players().front().second;
    int announcements = 0;
    QObject context;
    NotificationCenter::shared().observe(NotificationName::pinnedVideoChanged, &context, [&](QObject*) { ++announcements; });

    reader.view->pinVideo(reader.videoRange());
    EXPECT_EQ(reader.controller.player, player);
    EXPECT_TRUE(reader.controller.overlay()->isVisible());
    EXPECT_EQ(reader.view->players().size(), 1u); // the audio stays
    EXPECT_TRUE(reader.view->pinButtons().empty());
    ASSERT_EQ(reader.view->pinnedPlaceholders().size(), 1u);
    EXPECT_EQ(announcements, 1);
    // 400 by 261, 16 points inside the pane's bottom right corner.
    EXPECT_EQ(reader.controller.overlay()->panelGeometry(), QRect(900 - 16 - 400, 700 - 16 - 261, 400, 261));

    reader.controller.close();
    EXPECT_EQ(reader.controller.player, nullptr);
    EXPECT_FALSE(reader.controller.overlay()->isVisible());
    EXPECT_EQ(player->parentWidget(), reader.view->textView()->viewport());
    EXPECT_EQ(reader.view->players().size(), 2u);
    EXPECT_TRUE(reader.view->pinnedPlaceholders().empty());
    // It can be pinned anew.
    EXPECT_EQ(reader.view->pinButtons().size(), 1u);
    EXPECT_EQ(announcements, 2);
}

TEST(PinnedVideo, FromAnotherArticleClosingDiscardsAndRestoringGoesBackToThePost)
{
    PinningReader reader;
    showVideoArticle(*reader.view, 1);
    reader.view->pinVideo(reader.videoRange());
    QPointer<QWidget> player = reader.controller.player;
    DocumentBuilder other;
    other.paragraph(QStringLiteral("Another article."));
    reader.view->show(post(2), article(other.document), std::nullopt, true);
    // The pinned video plays on over the other article.
    EXPECT_EQ(reader.controller.player, player);

    reader.controller.restore();
    EXPECT_TRUE(reader.controller.restoring());
    EXPECT_EQ(reader.returnedTo, std::vector<qint64> { 1 });
    // The window opens the post again: the video is back in its text, with no placeholder.
    showVideoArticle(*reader.view, 1);
    EXPECT_EQ(reader.controller.player, nullptr);
    EXPECT_EQ(player->parentWidget(), reader.view->textView()->viewport());
    EXPECT_TRUE(reader.view->pinnedPlaceholders().empty());
    EXPECT_EQ(reader.view->players().front().second, player.data());

    // Pinned again and its post opened by other means: a placeholder stands in for it, and
    // closing the overlay puts the video back into this rendering.
    reader.view->pinVideo(reader.videoRange());
    reader.view->show(post(2), article(other.document), std::nullopt, true);
    showVideoArticle(*reader.view, 1);
    EXPECT_EQ(reader.view->pinnedPlaceholders().size(), 1u);
    EXPECT_EQ(reader.controller.player, player);
    reader.controller.close();
    EXPECT_EQ(player->parentWidget(), reader.view->textView()->viewport());
    EXPECT_TRUE(reader.view->pinnedPlaceholders().empty());

    // Pinned, the other article shown, and closed: the video is gone.
    reader.view->pinVideo(reader.videoRange());
    reader.view->show(post(2), article(other.document), std::nullopt, true);
    reader.controller.close();
    EXPECT_EQ(reader.controller.player, nullptr);
    EXPECT_TRUE(waitUntil([&] { return player.isNull(); }));
}

TEST(PinnedVideo, ThePanelResizesWithinItsLimitsAndDocksWhereItIsDropped)
{
    PinningReader reader;
    showVideoArticle(*reader.view, 1);
    reader.view->pinVideo(reader.videoRange());
    PinnedVideoOverlay& overlay = *reader.controller.overlay();
    const auto drag = [&](QPoint from, QPoint to) {
        QMouseEvent press(QEvent::MouseButtonPress, from, overlay.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&overlay, &press);
        QMouseEvent move(QEvent::MouseMove, to, overlay.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&overlay, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, overlay.mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&overlay, &release);
    };
    // Pulling the grip (top left, docked bottom right) inwards stops at 240, outwards at 640.
    QPoint grip = overlay.gripGeometry().center();
    drag(grip, grip + QPoint(400, 400));
    EXPECT_EQ(overlay.preferredWidth, 240);
    EXPECT_EQ(overlay.panelGeometry().bottomRight(), QPoint(900 - 16 - 1, 700 - 16 - 1));
    grip = overlay.gripGeometry().center();
    drag(grip, grip - QPoint(800, 800));
    EXPECT_EQ(overlay.preferredWidth, 640);
    EXPECT_EQ(overlay.corner, PinnedVideoCorner::bottomRight);

    // Dropped by its title bar with its centre in the upper left quarter: docked top left.
    const QPoint title = overlay.panelGeometry().topLeft() + QPoint(20, 10);
    drag(title, QPoint(60, 30));
    EXPECT_EQ(overlay.corner, PinnedVideoCorner::topLeft);
    EXPECT_EQ(overlay.panelGeometry().topLeft(), QPoint(16, 16));

    // A small pane: the panel takes the area's width.
    QWidget small(&reader.window);
    small.setGeometry(0, 0, 400, 300);
    reader.controller.pane = [&small] { return &small; };
    overlay.resize(overlay.size());
    QResizeEvent resized(overlay.size(), overlay.size());
    QApplication::sendEvent(&overlay, &resized);
    EXPECT_EQ(overlay.panelGeometry().size(), QSize(368, 243));
}
