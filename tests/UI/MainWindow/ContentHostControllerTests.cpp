#include "support/Await.h"

#include "UI/MainWindow/ContentHostController.h"
#include "UI/MainWindow/FadingSnapshot.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// A child that counts how often it was shown, standing for a view built on first show.
class ProbeView : public QWidget {
public:
    int shows = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        ++shows;
        QWidget::showEvent(event);
    }
};

// A probe filled with one colour, and with a layout, as the panes are.
class ColouredProbe : public ProbeView {
public:
    explicit ColouredProbe(QColor colour)
    {
        setAutoFillBackground(true);
        fill(colour);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QWidget);
    }
    void fill(QColor colour)
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, colour);
        setPalette(palette);
    }
};

// A host of three probes in a window, with a switchable Reduce Motion.
struct HostedProbes {
    explicit HostedProbes(int initialIndex = 0)
        : probes { new ColouredProbe(Qt::red), new ColouredProbe(Qt::blue), new ColouredProbe(Qt::green) }
        , host(new ContentHostController({ probes[0], probes[1], probes[2] }, initialIndex,
              [this] { return reduceMotion; }, &window))
    {
        window.resize(400, 300);
        host->setGeometry(0, 0, 400, 300);
    }

    void showWindow()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    // The name of the colour the window shows at `point` of the host.
    QString shownAt(QPoint point) { return window.grab().toImage().pixelColor(host->mapTo(&window, point)).name(); }

    std::vector<ColouredProbe*> probes;
    bool reduceMotion = false;
    ContentHostController* host;
};

TEST(ContentHostController, MountsOnlyTheVisibleChildWhenFirstShown)
{
    HostedProbes hosted(1);
    EXPECT_FALSE(hosted.host->isViewLoaded());
    // Before the host is on screen a switch only records the index.
    hosted.host->show(2, ContentHostController::Transition::forward);
    EXPECT_EQ(hosted.host->visibleIndex(), 2);
    EXPECT_FALSE(hosted.host->isMounted(2));

    hosted.showWindow();
    EXPECT_TRUE(hosted.host->isViewLoaded());
    EXPECT_FALSE(hosted.host->isMounted(0));
    EXPECT_FALSE(hosted.host->isMounted(1));
    EXPECT_TRUE(hosted.host->isMounted(2));
    EXPECT_TRUE(hosted.probes[2]->isVisible());
    EXPECT_EQ(hosted.probes[2]->geometry(), hosted.host->rect());
    EXPECT_EQ(hosted.probes[0]->shows + hosted.probes[1]->shows, 0);
    EXPECT_FALSE(hosted.host->isFading());

    // A later switch mounts its child, shows it alone and leaves the third never shown.
    hosted.host->show(1, std::nullopt);
    EXPECT_TRUE(hosted.probes[1]->isVisible());
    EXPECT_FALSE(hosted.probes[2]->isVisible());
    EXPECT_EQ(hosted.probes[0]->shows, 0);
    EXPECT_EQ(hosted.probes[2]->parentWidget(), hosted.host);
}

TEST(ContentHostController, SwitchingToTheVisibleChildDoesNothing)
{
    HostedProbes hosted;
    hosted.showWindow();
    hosted.host->show(0, ContentHostController::Transition::forward);
    EXPECT_FALSE(hosted.host->isFading());
    EXPECT_FALSE(hosted.host->isSliding());
    EXPECT_EQ(hosted.probes[0]->shows, 1);
}

TEST(ContentHostController, SwitchesAtOnceWhileNotOnScreen)
{
    HostedProbes hosted;
    hosted.showWindow();
    hosted.window.hide();
    hosted.host->show(1, ContentHostController::Transition::forward);
    EXPECT_EQ(hosted.host->visibleIndex(), 1);
    EXPECT_FALSE(hosted.host->isFading());
    EXPECT_FALSE(hosted.host->isSliding());
    EXPECT_EQ(hosted.host->slideOffset(), 0);
}

TEST(ContentHostController, TransitionsCrossFadeAndSlideFromTheirSide)
{
    struct Case {
        ContentHostController::Transition transition;
        int startOffset;
    };
    for (const Case& c : { Case { ContentHostController::Transition::forward, 18 },
             Case { ContentHostController::Transition::back, -18 } }) {
        HostedProbes hosted;
        hosted.showWindow();
        hosted.host->show(1, c.transition);
        EXPECT_TRUE(hosted.host->isFading());
        EXPECT_TRUE(hosted.host->isSliding());
        EXPECT_EQ(hosted.host->slideOffset(), c.startOffset);
        EXPECT_EQ(hosted.probes[1]->x(), c.startOffset);
        EXPECT_FALSE(hosted.probes[0]->isVisible());

        ASSERT_TRUE(waitUntil([&] { return !hosted.host->isFading() && !hosted.host->isSliding(); }, 2000));
        EXPECT_EQ(hosted.host->slideOffset(), 0);
        EXPECT_EQ(hosted.probes[1]->geometry(), hosted.host->rect());
    }
}

TEST(ContentHostController, ReduceMotionKeepsTheFadeAndDropsTheSlide)
{
    HostedProbes hosted;
    hosted.showWindow();
    hosted.host->show(1, ContentHostController::Transition::forward);
    ASSERT_TRUE(hosted.host->isSliding());

    // Switched on in the middle of a slide: the next switch stops it where it is.
    hosted.reduceMotion = true;
    hosted.host->show(2, ContentHostController::Transition::back);
    EXPECT_TRUE(hosted.host->isFading());
    EXPECT_FALSE(hosted.host->isSliding());
    EXPECT_EQ(hosted.host->slideOffset(), 0);
    EXPECT_EQ(hosted.probes[2]->geometry(), hosted.host->rect());
}

TEST(ContentHostController, AnInterruptedSlideContinuesFromWhereItIs)
{
    HostedProbes hosted;
    hosted.showWindow();
    hosted.host->show(1, ContentHostController::Transition::forward);
    ASSERT_TRUE(waitUntil([&] { return hosted.host->slideOffset() < 18; }, 2000));
    if (!hosted.host->isSliding())
        GTEST_SKIP() << "the slide ended before it could be interrupted: the machine is too busy";
    const int reached = hosted.host->slideOffset();

    hosted.host->show(2, ContentHostController::Transition::forward);
    EXPECT_EQ(hosted.host->slideOffset(), reached);
    EXPECT_TRUE(hosted.host->isSliding());
    EXPECT_TRUE(hosted.host->isFading());
}

// The old content's picture, as the window last showed it (a paint it had asked for included),
// lies over the new content sliding in, and is gone once it has faded.
TEST(ContentHostController, TheOldContentAsShownFadesOutOverTheNewOne)
{
    HostedProbes hosted;
    hosted.showWindow();
    hosted.probes[0]->fill(Qt::yellow);
    const QPoint inside(200, 150);

    hosted.host->show(1, ContentHostController::Transition::forward);
    EXPECT_EQ(hosted.shownAt(inside), QColor(Qt::yellow).name());
    ASSERT_TRUE(waitUntil([&] { return !hosted.host->isFading(); }, 2000));
    EXPECT_EQ(hosted.shownAt(inside), QColor(Qt::blue).name());
    // The left edge, uncovered at the start of the slide, is the new content's again.
    EXPECT_EQ(hosted.shownAt(QPoint(2, 150)), QColor(Qt::blue).name());
}

// A child prepared ahead is built and laid out in the host's place without being shown, and a
// later switch shows it there.
TEST(ContentHostController, APreparedChildIsLaidOutHiddenUntilItsSwitch)
{
    HostedProbes hosted;
    hosted.host->prepare(1);
    EXPECT_FALSE(hosted.host->isMounted(1));

    hosted.showWindow();
    hosted.host->prepare(1);
    EXPECT_TRUE(hosted.host->isMounted(1));
    EXPECT_FALSE(hosted.probes[1]->isVisible());
    EXPECT_EQ(hosted.probes[1]->shows, 0);
    EXPECT_EQ(hosted.probes[1]->geometry(), hosted.host->rect());
    EXPECT_EQ(hosted.probes[1]->layout()->itemAt(0)->widget()->size(), hosted.host->size());
    EXPECT_EQ(hosted.host->visibleIndex(), 0);

    hosted.host->show(1, ContentHostController::Transition::forward);
    ASSERT_TRUE(waitUntil([&] { return !hosted.host->isFading() && !hosted.host->isSliding(); }, 2000));
    EXPECT_TRUE(hosted.probes[1]->isVisible());
    EXPECT_EQ(hosted.probes[1]->geometry(), hosted.host->rect());
    EXPECT_EQ(hosted.shownAt(QPoint(200, 150)), QColor(Qt::blue).name());
}

// The picture of the old content, as large as the host, is held only while it fades: neither a
// child prepared ahead nor a finished or stopped switch leaves one behind.
TEST(ContentHostController, ThePictureOfTheOldContentIsHeldOnlyWhileItFades)
{
    HostedProbes hosted;
    hosted.showWindow();
    const FadingSnapshot* snapshot = hosted.host->findChild<FadingSnapshot*>();
    ASSERT_NE(snapshot, nullptr);
    hosted.host->prepare(1);
    EXPECT_TRUE(snapshot->picture().isNull());

    hosted.host->show(1, ContentHostController::Transition::forward);
    EXPECT_FALSE(snapshot->picture().isNull());
    EXPECT_EQ(hosted.shownAt(QPoint(200, 150)), QColor(Qt::red).name());
    ASSERT_TRUE(waitUntil([&] { return !hosted.host->isFading(); }, 2000));
    EXPECT_TRUE(snapshot->picture().isNull());

    hosted.host->show(0, ContentHostController::Transition::back);
    EXPECT_FALSE(snapshot->picture().isNull());
    hosted.host->show(2, std::nullopt);
    EXPECT_TRUE(snapshot->picture().isNull());
    EXPECT_EQ(hosted.shownAt(QPoint(200, 150)), QColor(Qt::green).name());
}

TEST(ContentHostController, ASwitchWithoutTransitionStopsARunningOne)
{
    HostedProbes hosted;
    hosted.showWindow();
    hosted.host->show(1, ContentHostController::Transition::forward);
    hosted.host->show(0, std::nullopt);
    EXPECT_FALSE(hosted.host->isFading());
    EXPECT_FALSE(hosted.host->isSliding());
    EXPECT_EQ(hosted.probes[0]->geometry(), hosted.host->rect());
}

} // namespace
