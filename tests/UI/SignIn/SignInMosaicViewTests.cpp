/*
 * Tests the sign-in mosaic's drifting, building and painting on a real widget. MosaicWindow
 * supplies the window, the images and a switch for reduced motion. The tests show, hide, resize or
 * feed the view and then read its state directly, with no wait, so these changes have to take
 * effect within the call. Without tiles the view is filled with placeholder entries, which go once
 * real tiles come in.
 */
#include "support/Await.h"

#include "UI/SignIn/ShowcaseNetwork.h"
#include "UI/SignIn/SignInMosaicView.h"
#include "UI/SignIn/SignInShowcaseImages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

ShowcaseTile mosaicTile(int number)
{
    return { QStringLiteral("Article %1").arg(number), QStringLiteral("Feed"), {}, {} };
}

// A mosaic in a window of its own, with a switch for the desktop's Reduce Motion.
struct MosaicWindow {
    // The view keeps a lambda on this object's reduceMotion and a pointer to images, so a
    // MosaicWindow must stay where it was made.
    explicit MosaicWindow(std::vector<ShowcaseTile> tiles = {})
        : images(folder.path(), network)
        , view(new SignInMosaicView(std::move(tiles), [this] { return reduceMotion; }, &images, &window))
    {
        window.resize(1280, 800);
        view->setGeometry(window.rect());
    }
    QTemporaryDir folder;
    ShowcaseNetwork network;
    SignInShowcaseImages images;
    bool reduceMotion = false;
    QWidget window;
    // Owned by window, its parent, which is declared after images and reduceMotion and so takes
    // the view down before they go.
    SignInMosaicView* view;
};

TEST(SignInMosaicView, DriftsOnlyWhileShownAndMotionIsAllowed)
{
    MosaicWindow shown;
    EXPECT_FALSE(shown.view->isDrifting());
    shown.window.show();
    EXPECT_TRUE(shown.view->isDrifting());
    shown.window.hide();
    EXPECT_FALSE(shown.view->isDrifting());
    shown.window.show();
    EXPECT_TRUE(shown.view->isDrifting());

    shown.reduceMotion = true;
    // Nothing signals a change of the plain bool, so the view is told to ask again.
    shown.view->updateDrift();
    EXPECT_FALSE(shown.view->isDrifting());
    shown.reduceMotion = false;
    shown.view->updateDrift();
    EXPECT_TRUE(shown.view->isDrifting());
}

TEST(SignInMosaicView, BuildsOnceForItsSizeWithHeadRoom)
{
    MosaicWindow shown;
    shown.window.show();
    EXPECT_EQ(shown.view->builtSide(), 2019);
    EXPECT_EQ(shown.view->columns().size(), 9u);
    // No tiles were given, so the 18 entries are placeholders.
    EXPECT_EQ(shown.view->entries().size(), 18u);
    shown.view->resize(800, 600);
    // A smaller size keeps the mosaic already built; 1900 by 1200 outgrows it.
    EXPECT_EQ(shown.view->builtSide(), 2019);
    shown.view->resize(1900, 1200);
    EXPECT_GT(shown.view->builtSide(), 2019);
}

TEST(SignInMosaicView, NewTilesReplaceTheShownOnesOnlyWhenTheyDiffer)
{
    MosaicWindow shown;
    shown.window.show();
    const double side = shown.view->builtSide();
    shown.view->updateTiles({});
    EXPECT_EQ(shown.view->entries().size(), 18u);
    // A placeholder entry tests as false, as it has no tile behind it.
    EXPECT_FALSE(shown.view->entries().front());

    shown.view->updateTiles({ mosaicTile(1), mosaicTile(2) });
    ASSERT_EQ(shown.view->entries().size(), 2u);
    EXPECT_EQ(shown.view->builtSide(), side);
    // A copy, so the old posts can still be compared after the tiles are replaced.
    const auto columns = shown.view->columns();
    EXPECT_EQ(columns.front().posts.size(), 2u);
    // The same tiles leave the built mosaic itself in place: a rebuild would make equal columns
    // anew, so the check is on the very entries and columns, not on their values.
    const auto* entries = shown.view->entries().data();
    const auto* built = shown.view->columns().data();
    shown.view->updateTiles({ mosaicTile(1), mosaicTile(2) });
    EXPECT_EQ(shown.view->entries().data(), entries);
    EXPECT_EQ(shown.view->columns().data(), built);
    EXPECT_EQ(shown.view->columns().front().posts, columns.front().posts);
    // Other tiles do replace them.
    shown.view->updateTiles({ mosaicTile(1), mosaicTile(3) });
    EXPECT_NE(shown.view->entries().data(), entries);
    EXPECT_NE(shown.view->columns().front().posts, columns.front().posts);
}

TEST(SignInMosaicView, PaintsFromCachedCards)
{
    MosaicWindow shown({ mosaicTile(1), mosaicTile(2), mosaicTile(3) });
    shown.window.show();
    const QImage frame = shown.view->grab().toImage();
    EXPECT_EQ(frame.size(), QSize(1280, 800));
    // Three distinct titles, each set once however often its card shows.
    EXPECT_EQ(shown.view->cards().textCount(), 3);
    shown.view->grab();
    EXPECT_EQ(shown.view->cards().textCount(), 3);
}

} // namespace
