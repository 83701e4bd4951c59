/*
 * Checks the view that stands in for an empty collection, the line breaks of its title, the easing
 * of its animation tracks and the pictures its illustration paints. Layout tests call arrange with
 * a width and then read frames, texts and visibility. Animation tests replace the preview's clock,
 * reduceMotion and applicationIsActive functions before showing the view, because showing starts
 * the demo. From then on demo time moves only when a test changes its local variable, while
 * starting and stopping still need the real event loop to run.
 */
#include "Support/Theme.h"
#include "UI/Collections/AnimatedCollectionIllustration.h"
#include "UI/Collections/BookmarkBrowserPreview.h"
#include "UI/Collections/CollectionEmptyView.h"
#include "UI/Collections/HighlightReaderPreview.h"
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
    // Spaces count too, so a line of 28 characters is 280 wide.
    return 10.0 * text.size();
}

TEST(TitleBalancerTest, KeepsTheLineCountAndShortensTheLongestLine)
{
    const QString title = QStringLiteral("Save the words that matter & write in the margins");
    const QString balanced = TitleBalancer::balance(title, 300, &tenPerCharacter);
    const QStringList lines = balanced.split(QLatin1Char('\n'));
    // TitleBalancer::lines gives the plain break at the full width, so equal counts mean that
    // balancing costs no extra line.
    EXPECT_EQ(lines.size(), TitleBalancer::lines(title.split(QLatin1Char(' ')), 300, &tenPerCharacter).size());
    qsizetype longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, line.size());
    // Filling lines up to 300 puts 28 characters, up to and including the ampersand, on the first
    // line and 20 on the second, so the longest is 280 wide. Moving the ampersand down gives 26
    // and 22 characters, or 260 at the widest, which is why the result must come out below 280.
    EXPECT_LT(longest * 10, 280) << balanced.toStdString();
}

// Narrower than its widest word, the title must still break no wider than its box.
TEST(TitleBalancerTest, ABoxNarrowerThanTheWidestWordBreaksAtTheBox)
{
    const QString balanced
        = TitleBalancer::balance(QStringLiteral("Save the words that matter & write in the margins"), 50, &tenPerCharacter);
    for (const QString& line : balanced.split(QLatin1Char('\n'))) {
        // A single word cannot be broken, so "margins" may stand 70 wide in a box of 50. Even the
        // shortest pair of neighbours, "in the", takes 60, so a line that still holds a space
        // fails the check.
        if (line.contains(QLatin1Char(' '))) {
            EXPECT_LE(tenPerCharacter(line), 50) << line.toStdString();
        }
    }
}

TEST(KeyframeTrackTest, HoldsTheEndsAndEasesBetweenKeys)
{
    // Values come first and their times second: 0 at time 0, 10 at time 2 and 10 at time 8. With
    // true as the last argument the track runs straight between keys, so time 1 gives 5, and the
    // repeated 10 holds from 2 to 8.
    const KeyframeTrack linear({ 0, 10, 10 }, { 0, 2, 8 }, true);
    EXPECT_EQ(linear.valueAt(-1), 0);
    EXPECT_DOUBLE_EQ(linear.valueAt(1), 5);
    EXPECT_EQ(linear.valueAt(5), 10);
    EXPECT_EQ(linear.valueAt(9), 10);
    const KeyframeTrack eased({ 0, 10 }, { 0, 8 });
    // A straight line would give 2.5 here, a quarter of the way to 10, so a value above 5 can come
    // only from the easing that applies when the last argument is left out.
    EXPECT_GT(eased.valueAt(2), 5) << "the curve starts fast";
    EXPECT_EQ(eased.finalValue(), 10);
}

class EmptyViewTest : public state_testing::AppStateTest { };

// The order is Chrome, then Safari. Either link can be absent, which the cases with a single store
// rely on.
const CollectionEmptyView::StoreLinks bothStores { QUrl(QStringLiteral("https://chrome.example/quenlark")),
    QUrl(QStringLiteral("https://safari.example/quenlark")) };

TEST_F(EmptyViewTest, BookmarkButtonsSitSideBySideFromAUsableWidthOfTwoButtons)
{
    CollectionEmptyView view(CollectionEmptyView::Kind::bookmarks, state.get());
    view.setStoreLinks(bothStores);
    // Half a point decides the layout: at 366.5 the two buttons share a row, and at 366 the second
    // one drops 50 below the first.
    view.arrange(366.5);
    EXPECT_EQ(view.actionButton()->y(), view.safariButton()->y());
    view.arrange(366);
    EXPECT_EQ(view.safariButton()->y() - view.actionButton()->y(), 50);
    view.arrange(1000);
    EXPECT_EQ(view.preview()->width(), 460);
    EXPECT_EQ(view.preview()->height(), 308);
    EXPECT_EQ(view.title().frame().width(), 504);
    EXPECT_EQ(view.hint().frame().width(), 252);
    // The side margins use up all of this width, so without a lower limit the text would be laid
    // out at zero or less.
    view.arrange(40);
    EXPECT_EQ(view.title().frame().width(), 1) << "a usable width of at least one point";
}

TEST_F(EmptyViewTest, FilteredAndWelcomeTextsSwitchBack)
{
    CollectionEmptyView view(CollectionEmptyView::Kind::bookmarks, state.get());
    view.configure(true);
    EXPECT_EQ(view.title().text(), QStringLiteral("No bookmarks from this site"));
    EXPECT_EQ(view.actionButton()->text(), QStringLiteral("View all bookmarks"));
    // The view is not shown in this test, so isVisible would be false for every child; isHidden
    // still tells which ones were hidden explicitly.
    EXPECT_TRUE(view.safariButton()->isHidden());
    EXPECT_FALSE(view.filterIcon()->isHidden());
    view.configure(false);
    view.arrange(1000);
    // Where the title breaks depends on the measured font, so line breaks and spaces are both
    // taken out before the words are compared.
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
        QString hint;
    };
    const Case cases[] = {
        { "no links", {}, false, false, {} },
        { "Chrome only", { bothStores.chrome, std::nullopt }, true, false,
            QStringLiteral("Pin Quenlark in Chrome, then click its icon on any page to save it here.") },
        { "Safari only", { std::nullopt, bothStores.safari }, false, true,
            QStringLiteral("Turn Quenlark on in Safari, then click its icon on any page to save it here.") },
        { "both", bothStores, true, true,
            QStringLiteral("Pin Quenlark in Chrome or turn it on in Safari, then click its icon on any page to save it here.") },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        CollectionEmptyView view(CollectionEmptyView::Kind::bookmarks, state.get());
        std::vector<QUrl> opened;
        view.openURL = [&opened](const QUrl& url) { opened.push_back(url); };
        view.setStoreLinks(each.links);
        view.resize(800, 900);
        // The isVisible checks below need a shown view, since children of a hidden one do not
        // count as visible.
        view.show();
        const qreal height = view.arrange(800);
        EXPECT_EQ(view.actionButton()->isVisible(), each.chrome);
        EXPECT_EQ(view.safariButton()->isVisible(), each.safari);
        // The hint names only the browsers whose button is there.
        EXPECT_EQ(view.hint().text(), each.hint);
        std::vector<QUrl> expected;
        for (QAbstractButton* button : { view.actionButton(), view.safariButton() }) {
            if (!button->isVisible())
                continue;
            // The view was made 900 high, so the buttons are held against the height arrange
            // returned, which must be enough to contain them.
            EXPECT_TRUE(QRect(0, 0, 800, int(height)).contains(button->geometry()));
            if (!(each.chrome && each.safari)) {
                // The tolerance of 1 allows for a button's position being rounded to whole pixels.
                EXPECT_NEAR(button->x() + button->width() / 2.0, 400, 1) << "a button alone stands in the middle";
            }
            QTest::mouseClick(button, Qt::LeftButton);
            expected.push_back(button == view.actionButton() ? *each.links.chrome : *each.links.safari);
        }
        // Clicks and expected links are gathered in the same button order. Without links no button
        // is clicked and both lists stay empty.
        EXPECT_EQ(opened, expected);
    }
}

// The demo plays once as the view shows; with motion reduced the view shows the finished
// picture at once, only its last pieces fading in over a moment.
TEST_F(EmptyViewTest, TheIllustrationPlaysOnceAndWithReducedMotionOnlyFadesInItsLastFrame)
{
    for (const bool reduced : { false, true }) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        CollectionEmptyView view(CollectionEmptyView::Kind::highlights, state.get());
        AnimatedCollectionIllustration* preview = view.preview();
        // Starting at 100 and not at 0 shows that demo time is counted from the moment play began
        // and not from the clock's own zero.
        double now = 100;
        preview->clock = [&now] { return now; };
        preview->reduceMotion = [reduced] { return reduced; };
        preview->applicationIsActive = [] { return true; };
        EXPECT_EQ(preview->demoTime(), AnimatedCollectionIllustration::cycleSeconds) << "the finished picture at rest";
        EXPECT_EQ(preview->reducedFade(), 1.0);
        view.resize(600, 800);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_TRUE(testing_support::waitUntil([&] { return preview->isPlaying() && preview->isSeen(); }));
        // Real frames pass while the test's clock stands still, so the demo must neither advance
        // nor end.
        QTest::qWait(20);
        EXPECT_TRUE(preview->isPlaying());
        if (reduced) {
            EXPECT_EQ(preview->demoTime(), 8.0);
            EXPECT_EQ(preview->reducedFade(), 0.0);
            now += AnimatedCollectionIllustration::reducedFadeSeconds / 2;
            EXPECT_NEAR(preview->reducedFade(), 0.5, 1e-9);
            EXPECT_EQ(preview->demoTime(), 8.0) << "nothing moves";
            // This is past the end of the fade, which must stay at 1 and not keep rising.
            now += 3;
            EXPECT_EQ(preview->reducedFade(), 1.0);
        } else {
            now += 3;
            EXPECT_EQ(preview->demoTime(), 3.0);
            EXPECT_EQ(preview->reducedFade(), 1.0) << "no fade of its own in the full demo";
            // The clock is now 13 seconds past the start, beyond the end of the demo, so demo time
            // holds at 8.
            now += 10;
            EXPECT_EQ(preview->demoTime(), 8.0);
        }
        // Moving the clock does not stop the play by itself; a later frame has to notice that time
        // has run out, hence the wait.
        EXPECT_TRUE(testing_support::waitUntil([&] { return !preview->isPlaying(); })) << "ends on its own";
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
    // The test sends the signal itself because the real application state does not follow the
    // replaced function. The flag has to be set first, since the preview asks for it when the
    // signal arrives.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(testing_support::waitUntil([&] { return preview->isPlaying(); }));
    now += 2;
    // Only 2 seconds have passed, so the demo cannot have run out, and no signal is sent: the
    // preview has to ask applicationIsActive again while it plays.
    active = false;
    ASSERT_TRUE(testing_support::waitUntil([&] { return !preview->isPlaying(); })) << "stopped on the next frame";
    EXPECT_EQ(preview->demoTime(), AnimatedCollectionIllustration::cycleSeconds) << "the finished picture";
    active = true;
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    // Gives a second play the time to start, as the check that follows would otherwise pass too
    // early.
    QTest::qWait(50);
    EXPECT_FALSE(preview->isPlaying()) << "once per showing";

    view.hide();
    view.show();
    EXPECT_TRUE(testing_support::waitUntil([&] { return preview->isPlaying(); })) << "a new showing plays again";
}

// Fixed colours keep the probes independent of the desktop's palette. Base repeats Window so that
// both kinds of background match, and the blue Highlight stands well apart from the yellow the
// probes look for.
QPalette appearance(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(28, 28, 30) : QColor(240, 240, 240));
    palette.setColor(QPalette::WindowText, dark ? QColor(235, 235, 235) : QColor(20, 20, 20));
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    palette.setColor(QPalette::Highlight, QColor(0, 100, 220));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// What the illustrations paint, sampled from the view as drawn: the finished picture in light
// and dark, and moments of each demo. A probe is a box in design units that must, or must
// not, show a colour somewhere.
TEST_F(EmptyViewTest, TheIllustrationsActOutSavingAPageAndHighlightingAPassage)
{
    using Kind = CollectionEmptyView::Kind;
    using Colour = std::function<QColor(const QPalette&)>;
    // The colour is a function of the palette because theme colours resolve differently in light
    // and dark. With shown false, the colour must be missing from the whole box.
    struct Probe {
        const char* what;
        QRectF box;
        Colour colour;
        bool shown;
    };
    struct Case {
        const char* name;
        Kind kind;
        bool dark;
        // Seconds into the demo; absent: the finished picture.
        std::optional<double> at;
        std::vector<Probe> probes;
    };
    const auto gray = [](int step) { return Colour([step](const QPalette& p) { return Theme::gray(step).resolve(p); }); };
    const auto fixed = [](QColor colour) { return Colour([colour](const QPalette&) { return colour; }); };
    const Colour yellow = [](const QPalette& p) { return Theme::readerHighlight().resolve(p); };
    const Colour tab = [](const QPalette& p) { return Theme::highlightTab().resolve(p); };
    const Colour selection = [](const QPalette& p) { return p.color(QPalette::Highlight); };
    // The pressed shade is expected at four fifths strength over the ground: a channel of 240 in
    // the ground and 200 in the shade would give 48 + 160 = 208.
    const Colour pressedShade = [](const QPalette& p) {
        const QColor shade = Theme::gray(5).resolve(p);
        const QColor ground = Theme::gray(1).resolve(p);
        return QColor::fromRgbF(ground.redF() * 0.2f + shade.redF() * 0.8f, ground.greenF() * 0.2f + shade.greenF() * 0.8f,
            ground.blueF() * 0.2f + shade.blueF() * 0.8f);
    };
    // Both boxes are offsets from frames the preview publishes, so they follow if the button or
    // the toast is moved.
    const QRectF toastBody(BookmarkBrowserPreview::toastFrame.left() + 110, BookmarkBrowserPreview::toastFrame.top() + 38, 40, 4);
    const QRectF beside(BookmarkBrowserPreview::buttonFrame.left() + 1, BookmarkBrowserPreview::buttonFrame.top() + 1, 3, 3);
    // Serves light and dark alike: the grays resolve against the palette in use, while the toast
    // keeps one fixed colour in both.
    const std::vector<Probe> savedPage {
        { "the tab strip", QRectF(300, 8, 40, 4), gray(4), true },
        { "the dark toast", toastBody, fixed(QColor(0x22, 0x22, 0x22)), true },
        { "no shade behind the button", beside, gray(5), false },
    };
    const std::vector<Probe> highlighted {
        { "the yellow first line", QRectF(306, 138, 10, 10), yellow, true },
        { "the yellow second line", QRectF(276, 156, 8, 10), yellow, true },
        { "the margin tab", QRectF(149, 145, 3, 3), tab, true },
        { "no selection", QRectF(172, 133, 148, 36), selection, false },
    };
    // At 1.0 seconds the second line is selected at 174 to 204 but not yet at 232 to 252, so the
    // edge of the selection must lie between those boxes. A change to the demo's timing can move
    // it into one of them.
    const Case cases[] = {
        { "bookmarks, light", Kind::bookmarks, false, std::nullopt, savedPage },
        { "bookmarks, dark", Kind::bookmarks, true, std::nullopt, savedPage },
        { "bookmarks, the button pressed", Kind::bookmarks, false, 0.67,
            { { "the shade behind the button", beside, pressedShade, true },
                { "no toast yet", toastBody, fixed(QColor(0x22, 0x22, 0x22)), false } } },
        { "highlights, light", Kind::highlights, false, std::nullopt, highlighted },
        { "highlights, dark", Kind::highlights, true, std::nullopt, highlighted },
        { "highlights, the second line being selected", Kind::highlights, false, 1.0,
            { { "the first line selected", QRectF(174, 134, 110, 14), selection, true },
                { "the start of the second line selected", QRectF(174, 152, 30, 14), selection, true },
                { "the end of the second line not yet", QRectF(232, 152, 20, 14), selection, false },
                { "no yellow yet", QRectF(306, 138, 10, 10), yellow, false },
                { "no margin tab yet", QRectF(149, 145, 3, 3), tab, false } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectionEmptyView view(c.kind, state.get());
        view.setPalette(appearance(c.dark));
        AnimatedCollectionIllustration* preview = view.preview();
        double now = 100;
        preview->clock = [&now] { return now; };
        // A case without a time runs with reduced motion, which holds the finished picture; a case
        // with a time plays the full demo.
        preview->reduceMotion = [&c] { return !c.at; };
        preview->applicationIsActive = [] { return true; };
        view.resize(600, 800);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(testing_support::waitUntil([&] { return preview->isPlaying(); }));
        // The finished picture is the reduced showing once its fade is over.
        now += c.at.value_or(AnimatedCollectionIllustration::reducedFadeSeconds);
        // grab paints at once without waiting for the next frame, so the image belongs to the
        // moment just set on the clock.
        const QImage shown = preview->grab().toImage();
        const qreal scale = preview->width() / AnimatedCollectionIllustration::designWidth;
        for (const Probe& probe : c.probes) {
            SCOPED_TRACE(probe.what);
            const QColor wanted = probe.colour(preview->palette());
            // Design units are scaled to the preview's size and rounded outwards to whole pixels.
            // At a scale of 0.9, a box 40 by 4 at (300, 8) covers columns 270 to 305 and rows 7 to
            // 10.
            const QRect box = QRectF(probe.box.topLeft() * scale, probe.box.size() * scale).toAlignedRect();
            bool found = false;
            for (int y = box.top(); y <= box.bottom() && !found; ++y) {
                for (int x = box.left(); x <= box.right() && !found; ++x) {
                    const QColor pixel = shown.pixelColor(x, y);
                    // Four steps per channel absorb rounding in blended colours: the toast's 0x22
                    // is 34, so 30 to 38 is accepted.
                    found = std::abs(pixel.red() - wanted.red()) <= 4 && std::abs(pixel.green() - wanted.green()) <= 4
                        && std::abs(pixel.blue() - wanted.blue()) <= 4;
                }
            }
            EXPECT_EQ(found, probe.shown) << wanted.name().toStdString();
        }
        view.hide();
    }
}

} // namespace
