#include "UI/Collections/AnimatedCollectionIllustration.h"
#include "UI/Collections/CollectionEmptyView.h"
#include "UI/Collections/KeyframeTrack.h"
#include "UI/Collections/TitleBalancer.h"

#include "State/AppStateFixture.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

namespace {

// Ten points a character: widths the test can add up.
qreal tenPerCharacter(const QString& text)
{
    return 10.0 * text.size();
}

TEST(TitleBalancerTest, KeepsTheLineCountAndShortensTheLongestLine)
{
    const QString title = QStringLiteral("Save the words that matter & write in the margins");
    const QString balanced = TitleBalancer::balance(title, 300, &tenPerCharacter);
    const QStringList lines = balanced.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), TitleBalancer::lines(title.split(QLatin1Char(' ')), 300, &tenPerCharacter).size());
    qsizetype longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, line.size());
    EXPECT_LT(longest * 10, 280) << balanced.toStdString();
}

// Narrower than its widest word, the title must still break no wider than its box.
TEST(TitleBalancerTest, ABoxNarrowerThanTheWidestWordBreaksAtTheBox)
{
    const QString balanced
        = TitleBalancer::balance(QStringLiteral("Save the words that matter & write in the margins"), 50, &tenPerCharacter);
    for (const QString& line : balanced.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1Char(' '))) {
            EXPECT_LE(tenPerCharacter(line), 50) << line.toStdString();
        }
    }
}

TEST(KeyframeTrackTest, HoldsTheEndsAndEasesBetweenKeys)
{
    const KeyframeTrack linear({ 0, 10, 10 }, { 0, 2, 8 }, true);
    EXPECT_EQ(linear.valueAt(-1), 0);
    EXPECT_DOUBLE_EQ(linear.valueAt(1), 5);
    EXPECT_EQ(linear.valueAt(5), 10);
    EXPECT_EQ(linear.valueAt(9), 10);
    const KeyframeTrack eased({ 0, 10 }, { 0, 8 });
    EXPECT_GT(eased.valueAt(2), 5) << "the curve starts fast";
    EXPECT_EQ(eased.finalValue(), 10);
}

class EmptyViewTest : public state_testing::AppStateTest { };

const CollectionEmptyView::StoreLinks bothStores { QUrl(QStringLiteral("https://chrome.example/quenlark")),
    QUrl(QStringLiteral("https://safari.example/quenlark")) };

TEST_F(EmptyViewTest, BookmarkButtonsSitSideBySideFromAUsableWidthOfTwoButtons)
{
    CollectionEmptyView view(CollectionEmptyView::Kind::bookmarks, state.get());
    view.setStoreLinks(bothStores);
    view.arrange(366.5);
    EXPECT_EQ(view.actionButton()->y(), view.safariButton()->y());
    view.arrange(366);
    EXPECT_EQ(view.safariButton()->y() - view.actionButton()->y(), 50);
    view.arrange(1000);
    EXPECT_EQ(view.preview()->width(), 460);
    EXPECT_EQ(view.preview()->height(), 308);
    EXPECT_EQ(view.title().frame().width(), 504);
    EXPECT_EQ(view.hint().frame().width(), 252);
    view.arrange(40);
    EXPECT_EQ(view.title().frame().width(), 1) << "a usable width of at least one point";
}

TEST_F(EmptyViewTest, FilteredAndWelcomeTextsSwitchBack)
{
    CollectionEmptyView view(CollectionEmptyView::Kind::bookmarks, state.get());
    view.configure(true);
    EXPECT_EQ(view.title().text(), QStringLiteral("No bookmarks from this site"));
    EXPECT_EQ(view.actionButton()->text(), QStringLiteral("View all bookmarks"));
    EXPECT_TRUE(view.safariButton()->isHidden());
    EXPECT_FALSE(view.filterIcon()->isHidden());
    view.configure(false);
    view.arrange(1000);
    EXPECT_EQ(QString(view.title().text()).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
        QStringLiteral("Goodreads,savedforlater"));
    EXPECT_EQ(view.actionButton()->text(), QStringLiteral("Add to Chrome"));
    EXPECT_TRUE(view.filterIcon()->isHidden());
}

TEST_F(EmptyViewTest, OnlyAStoreButtonWithAConfiguredLinkIsShownAndAClickOpensIt)
{
    struct Case {
        const char* name;
        CollectionEmptyView::StoreLinks links;
        bool chrome;
        bool safari;
    };
    const Case cases[] = {
        { "no links", {}, false, false },
        { "Chrome only", { bothStores.chrome, std::nullopt }, true, false },
        { "Safari only", { std::nullopt, bothStores.safari }, false, true },
        { "both", bothStores, true, true },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        CollectionEmptyView view(CollectionEmptyView::Kind::bookmarks, state.get());
        std::vector<QUrl> opened;
        view.openURL = [&opened](const QUrl& url) { opened.push_back(url); };
        view.setStoreLinks(each.links);
        view.resize(800, 900);
        view.show();
        const qreal height = view.arrange(800);
        EXPECT_EQ(view.actionButton()->isVisible(), each.chrome);
        EXPECT_EQ(view.safariButton()->isVisible(), each.safari);
        std::vector<QUrl> expected;
        for (QAbstractButton* button : { view.actionButton(), view.safariButton() }) {
            if (!button->isVisible())
                continue;
            EXPECT_TRUE(QRect(0, 0, 800, int(height)).contains(button->geometry()));
            if (!(each.chrome && each.safari)) {
                EXPECT_NEAR(button->x() + button->width() / 2.0, 400, 1) << "a button alone stands in the middle";
            }
            QTest::mouseClick(button, Qt::LeftButton);
            expected.push_back(button == view.actionButton() ? *each.links.chrome : *each.links.safari);
        }
        EXPECT_EQ(opened, expected);
    }
}

TEST_F(EmptyViewTest, TheIllustrationPlaysOnceAndWithReducedMotionShowsItsLastFrame)
{
    for (const bool reduced : { false, true }) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        CollectionEmptyView view(CollectionEmptyView::Kind::highlights, state.get());
        AnimatedCollectionIllustration* preview = view.preview();
        double now = 100;
        preview->clock = [&now] { return now; };
        preview->reduceMotion = [reduced] { return reduced; };
        preview->applicationIsActive = [] { return true; };
        EXPECT_EQ(preview->demoTime(), AnimatedCollectionIllustration::cycleSeconds) << "the finished picture at rest";
        view.resize(600, 800);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_TRUE(testing_support::waitUntil([&] { return preview->isPlaying() == !reduced && preview->isSeen(); }));
        QTest::qWait(20);
        EXPECT_EQ(preview->isPlaying(), !reduced);
        now += 3;
        EXPECT_EQ(preview->demoTime(), reduced ? 8.0 : 3.0);
        now += 10;
        EXPECT_EQ(preview->demoTime(), 8.0);
        view.hide();
    }
}

TEST_F(EmptyViewTest, TheIllustrationStopsWhenItsApplicationIsNotActiveAndPlaysOnlyOncePerShowing)
{
    CollectionEmptyView view(CollectionEmptyView::Kind::bookmarks, state.get());
    AnimatedCollectionIllustration* preview = view.preview();
    double now = 100;
    bool active = false;
    preview->clock = [&now] { return now; };
    preview->reduceMotion = [] { return false; };
    preview->applicationIsActive = [&active] { return active; };
    view.resize(600, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(50);
    EXPECT_FALSE(preview->isPlaying()) << "behind another application";
    EXPECT_EQ(preview->demoTime(), AnimatedCollectionIllustration::cycleSeconds);

    active = true;
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(testing_support::waitUntil([&] { return preview->isPlaying(); }));
    now += 2;
    active = false;
    ASSERT_TRUE(testing_support::waitUntil([&] { return !preview->isPlaying(); })) << "stopped on the next frame";
    EXPECT_EQ(preview->demoTime(), AnimatedCollectionIllustration::cycleSeconds) << "the finished picture";
    active = true;
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    QTest::qWait(50);
    EXPECT_FALSE(preview->isPlaying()) << "once per showing";

    view.hide();
    view.show();
    EXPECT_TRUE(testing_support::waitUntil([&] { return preview->isPlaying(); })) << "a new showing plays again";
}

} // namespace
