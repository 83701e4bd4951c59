/*
 * Runs a real article list in a window against a local HTTP server and checks which decoded
 * pictures its store keeps. A test registers pictures with the server, shows a channel whose rows
 * point at them, then scrolls or resizes and lets pending work finish. Results are read in two
 * ways, by asking the store for a URL and by sampling the painted viewport. The list is given the
 * state and the loader as raw pointers, so both have to outlive it.
 */
#include "State/AppStateFixture.h"
#include "Support/ArticleImageCache.h"
#include "Support/FaviconCache.h"
#include "Support/ImageLoader.h"
#include "UI/Articles/ArticleTableView.h"
#include "UI/Articles/ItemListViewController.h"
#include "UI/Articles/ItemRowDelegate.h"
#include "UI/Articles/RowImageStore.h"
#include "support/ImageFixtures.h"
#include "support/StaticHttpServer.h"

#include <QNetworkAccessManager>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

using namespace state_testing;
using testing_support::colorDistance;
using testing_support::encoded;
using testing_support::solidImage;

const QColor pictureColour(40, 120, 200);

// A channel list whose every article has a picture of its own, served by a local server.
class RowPicturesTest : public AppStateTest {
protected:
    RowPicturesTest()
    {
        loader = std::make_unique<ImageLoader>(std::make_unique<QNetworkAccessManager>(), nullptr, nullptr);
        list = std::make_unique<ItemListViewController>(state.get(), nullptr, loader.get());
        list->resize(700, 500);
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    // The list goes while the loader and the state it was given are still alive.
    ~RowPicturesTest() override { list.reset(); }

    ArticleTableView& table() { return *list->tableView(); }
    RowImageStore& store() { return list->rows().images(); }

    QUrl pictureURL(int listNumber, int row) const
    {
        return server.url(QStringLiteral("/list%1/%2.jpg").arg(listNumber).arg(row));
    }

    FeedItemsPage pictured(int listNumber, int count)
    {
        FeedItemsPage value;
        for (int row = 0; row < count; ++row) {
            // Ids fall from row to row, and lists stay apart up to 10000 rows: list 1 with 1000
            // rows runs from 11000 to 10001, list 2 from 21000 to 20001.
            FeedItem item = post(qint64(listNumber) * 10000 + count - row);
            item.imageURL = pictureURL(listNumber, row).toString();
            server.serve(pictureURL(listNumber, row).path(), StaticHttpServer::Response(picture, "image/jpeg"));
            value.items.push_back(std::move(item));
        }
        return value;
    }

    // Turns the mouse wheel over the list until it shows its end, letting the pictures of the
    // rows drawn on the way come in; the store stays within its budget throughout.
    void wheelToTheEnd()
    {
        QScrollBar* bar = table().verticalScrollBar();
        const QPoint inside = table().viewport()->rect().center();
        // The maximum is read again each turn because it can change while rows are scrolled
        // through; the cap on turns ends a loop that makes no progress.
        for (int turn = 0; bar->value() < bar->maximum(); ++turn) {
            ASSERT_LT(turn, 5000) << "the list does not scroll";
            // One event is four wheel notches of 120, and a negative delta scrolls down.
            QWheelEvent wheel(inside, table().viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120 * 4),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(table().viewport(), &wheel);
            settle();
            ASSERT_LE(store().bytes(), RowImageStore::byteBudget);
        }
    }

    // Whether `row`, which is on screen, shows its picture.
    void expectPictureShown(int listNumber, int row)
    {
        const QModelIndex index = table().model()->index(row, 0);
        // A picture can be held before it is painted, so wait for the store first and then settle.
        ASSERT_TRUE(testing_support::waitUntil([&] { return store().holds(pictureURL(listNumber, row)); }));
        settle();
        // The thumbnail is placed relative to its row, so the row's position moves it into the
        // viewport.
        const QRectF slot = list->rows().layout(index)->thumbnail.translated(table().visualRect(index).topLeft());
        const QImage shown = table().viewport()->grab().toImage();
        // The grab is in device pixels: at a ratio of 2, a centre at (100, 50) is read at (200,
        // 100).
        const QPoint centre = (slot.center() * shown.devicePixelRatio()).toPoint();
        EXPECT_LT(colorDistance(shown.pixelColor(centre), pictureColour), 30);
    }

    StaticHttpServer server;
    const QByteArray picture = encoded(solidImage(480, 270, pictureColour), "jpeg");
    std::unique_ptr<ImageLoader> loader;
    std::unique_ptr<ItemListViewController> list;
};

TEST_F(RowPicturesTest, ScrolledListsKeepTheirPicturesWithinABudgetAndLetThemGoWhenReplaced)
{
    constexpr int rows = 1000;
    show(SidebarSelection::channel(1), pictured(1, rows));
    ASSERT_EQ(table().model()->rowCount(), rows);
    wheelToTheEnd();
    expectPictureShown(1, rows - 1);

    for (const int next : { 2, 3 }) {
        SCOPED_TRACE(next);
        show(SidebarSelection::channel(next), pictured(next, rows));
        ASSERT_EQ(table().model()->rowCount(), rows);
        // The first new picture shows that the replacement has gone through, before the old ones
        // are looked for.
        ASSERT_TRUE(testing_support::waitUntil([&] { return store().holds(pictureURL(next, 0)); }));
        // Asks for every URL of the list just replaced, so channel 3 is checked against channel 2.
        const auto holdsAnOldPicture = [&] {
            for (int row = 0; row < rows; ++row) {
                if (store().holds(pictureURL(next - 1, row)))
                    return true;
            }
            return false;
        };
        EXPECT_FALSE(holdsAnOldPicture());
        wheelToTheEnd();
        expectPictureShown(next, rows - 1);
        // Nor do loads of the old rows that ended after the new rows came bring any back.
        EXPECT_FALSE(holdsAnOldPicture());
    }
}

TEST_F(RowPicturesTest, AWiderListKeepsThePictureDecodedForANarrowerOne)
{
    // Decoded to cover the slot at 1000 points, the picture is smaller than the slot at 1400;
    // its source is large enough for both.
    list->resize(1000, 500);
    const QByteArray large = encoded(solidImage(1280, 720, pictureColour), "jpeg");
    FeedItemsPage value = pictured(4, 3);
    // Replaces the small picture served for row 0, before the list is shown and asks for it.
    server.serve(pictureURL(4, 0).path(), StaticHttpServer::Response(large, "image/jpeg"));
    show(SidebarSelection::channel(4), value);
    const QModelIndex first = table().model()->index(0, 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return store().holds(pictureURL(4, 0)); }));
    settle();
    const QSize narrow = store().image(pictureURL(4, 0)).size();
    ASSERT_LT(narrow.width(), 1280);

    list->resize(1400, 500);
    // Holding the URL is not enough here, as the narrower picture already satisfies that; only a
    // greater width shows a second decode.
    ASSERT_TRUE(testing_support::waitUntil([&] { return store().image(pictureURL(4, 0)).width() > narrow.width(); }));
    settle();
    const std::shared_ptr<const ItemRowLayout> row = list->rows().layout(first);
    ASSERT_TRUE(row->hasImage);
    EXPECT_GE(store().image(pictureURL(4, 0)).width(), row->thumbnail.width());
    expectPictureShown(4, 0);
}

} // namespace
