/*
 * Runs FrontPageCard through loading its cover, laying out its parts and preparing its text.
 * Covers come from a local HTTP server through an ImageLoader, so they arrive while the event loop
 * runs, and tests wait for artwork or a call of onBrokenImage before judging. Frames and
 * isCoverShown are results of arrange, so several tests call it again once a cover has loaded or
 * been rejected. Tests about text use an article without a picture and can check straight after
 * arrange.
 */
#include "Support/ArticleImageCache.h"
#include "Support/FaviconCache.h"
#include "Support/ImageLoader.h"
#include "UI/Foundation/ArticleImageView.h"
#include "UI/FrontPage/FrontPageCard.h"
#include "UI/FrontPage/FrontPageGeometry.h"
#include "support/Await.h"
#include "support/ImageFixtures.h"
#include "support/StaticHttpServer.h"

#include <QApplication>
#include <QClipboard>
#include <QNetworkAccessManager>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using Style = FrontPageCard::Style;

class FrontPageCardTest : public ::testing::Test {
protected:
    FeedItem article(const QString& title = QStringLiteral("A headline about harbours"))
    {
        FeedItem item;
        item.id = 7;
        item.title = title;
        item.url = QStringLiteral("https://news.example/harbours");
        item.feedTitle = QStringLiteral("Harbour Gazette");
        item.description = QStringLiteral("<p>The tide came in. Boats rose with it.</p>");
        return item;
    }

    // An article whose picture the local server serves at `width` by `height`.
    FeedItem pictured(int width, int height)
    {
        // Serving the same path again replaces the answer, which a later test uses to make a cover
        // disappear.
        server.serve(QStringLiteral("/cover.png"), { testing_support::encoded(testing_support::solidImage(width, height)), "image/png" });
        FeedItem item = article();
        item.imageURL = server.url(QStringLiteral("/cover.png")).toString();
        return item;
    }

    FrontPageCard* card(FeedItem item)
    {
        // The fixture keeps one card at a time: the next call destroys the one before, so a
        // pointer from an earlier call must not be used after it.
        made = std::make_unique<FrontPageCard>(std::move(item), &loader, false, &parent);
        return made.get();
    }

    // Members are destroyed in reverse order, so the card goes before its parent widget and before
    // the loader it was given. With the parent gone first, it would delete the card as its child
    // and `made` would delete it again.
    StaticHttpServer server;
    ImageLoader loader { std::make_unique<QNetworkAccessManager>(), nullptr, nullptr };
    QWidget parent;
    std::unique_ptr<FrontPageCard> made;
};

TEST_F(FrontPageCardTest, ATopStoryNeverShowsItsCover)
{
    FrontPageCard* story = card(pictured(800, 450));
    story->arrange(400, Style::topStory, true);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !story->artwork().isNull(); })) << "loaded to learn whether it fits";
    // The source is 800 by 450, so a width of 400 halves it: 400 by 225.
    EXPECT_EQ(story->artwork().size(), QSize(400, 225)) << "no larger than the smallest cover a card shows";
    story->arrange(400, Style::topStory, true);
    EXPECT_FALSE(story->isCoverShown());
    EXPECT_TRUE(story->hasImage());
    // With no cover box above, the publisher line starts at the inset and the headline 28 below
    // it.
    EXPECT_DOUBLE_EQ(story->publisherFrame().top(), FrontPageCard::inset.y());
    EXPECT_DOUBLE_EQ(story->headlineFrame().top(), FrontPageCard::inset.y() + 28);
}

TEST_F(FrontPageCardTest, CoverBoxesFollowStyleAndWidth)
{
    struct Case {
        const char* name;
        double width;
        Style style;
        bool horizontal;
        QRectF cover;
        double textLeft;
    };
    // Cover boxes are written relative to the content and shifted by the inset when compared.
    // Beside a cover the text starts 16 after it: 208 + 16 = 224 and 144 + 16 = 160. Under a cover
    // it starts at 0.
    const std::vector<Case> cases {
        { "trending beside, 600", 600, Style::trending, true, QRectF(0, 0, 208, 176), 224 },
        { "trending beside, 400", 400, Style::trending, true, QRectF(0, 0, 144, 176), 160 },
        { "trending above", 400, Style::trending, false, QRectF(0, 0, 400, 240), 0 },
        { "hero", 540, Style::hero, true, QRectF(0, 0, 540, 300), 0 },
        { "image row", 440, Style::imageRow, true, QRectF(0, 0, 440, 220), 0 },
    };
    FrontPageCard* shown = card(pictured(800, 450));
    // The cover is loaded once, for the first case; the later cases only lay out the same card
    // anew.
    shown->arrange(cases.front().width, cases.front().style, cases.front().horizontal);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !shown->artwork().isNull(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown->arrange(c.width, c.style, c.horizontal);
        EXPECT_EQ(shown->coverFrame(), c.cover.translated(FrontPageCard::inset));
        EXPECT_DOUBLE_EQ(shown->headlineFrame().left(), c.textLeft + FrontPageCard::inset.x());
        // arrange takes the width of the content; the card's own frame is 28 wider, so 400 gives
        // 428.
        EXPECT_EQ(shown->frame().width(), c.width + 28);
    }
}

// A cover decoded reduced for a small box says nothing of whether its source fills a larger
// one: it stays until the decode for the larger box tells.
TEST_F(FrontPageCardTest, ACoverTooSmallForAGrownBoxTurnsTheCardIntoTextOnceDecodedForIt)
{
    FrontPageCard* hero = card(pictured(800, 300));
    int reports = 0;
    hero->onBrokenImage = [&] { ++reports; };
    hero->arrange(400, Style::imageRow, false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !hero->artwork().isNull(); })) << "large enough for that box";
    // Covering a box 400 by 200 from 800 by 300 takes the larger of the ratios 400/800 and
    // 200/300. At two thirds the width is 533.3, rounded up to 534.
    ASSERT_EQ(hero->artwork().size(), QSize(534, 200));
    hero->arrange(600, Style::hero, false);
    EXPECT_TRUE(hero->hasImage()) << "a reduced cover is no measure of its source";
    EXPECT_TRUE(hero->isCoverShown());
    ASSERT_TRUE(testing_support::waitUntil([&] { return reports == 1; }));
    EXPECT_FALSE(hero->hasImage());
    EXPECT_TRUE(hero->artwork().isNull());
    // The rejected cover changes the layout only at the next arrange. The height it returns shows
    // that no room is left for the picture.
    const double height = hero->arrange(600, Style::hero, false);
    EXPECT_FALSE(hero->isCoverShown());
    EXPECT_DOUBLE_EQ(hero->publisherFrame().top(), FrontPageCard::inset.y()) << "laid out as text";
    EXPECT_LT(height, 300);
    // Gives a second report time to arrive before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(reports, 1);
}

TEST_F(FrontPageCardTest, ALoadedCoverBelowTheMinimumIsReportedOnce)
{
    // One pixel short of 400 wide, although the box is only 300 wide: the minimum applies to the
    // source, not to the box it is shown in.
    FrontPageCard* small = card(pictured(399, 300));
    int reports = 0;
    small->onBrokenImage = [&] { ++reports; };
    small->arrange(300, Style::imageRow, false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return reports == 1; }));
    EXPECT_FALSE(small->hasImage());
    small->arrange(300, Style::imageRow, false);
    EXPECT_FALSE(small->isCoverShown());
}

TEST_F(FrontPageCardTest, ACoverIsDecodedForItsBoxAndAgainWhenTheBoxGrows)
{
    FrontPageCard* shown = card(pictured(1600, 900));
    // The view holds what is on screen, while artwork() is the card's own picture; the two are
    // checked separately while a new decode is under way.
    const auto* view = shown->findChild<ArticleImageView*>();
    ASSERT_NE(view, nullptr);
    shown->arrange(400, Style::imageRow, false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !shown->artwork().isNull(); }));
    EXPECT_EQ(shown->artwork().size(), QSize(400, 225)) << "just covering the 400 by 200 box";

    shown->arrange(700, Style::hero, false);
    EXPECT_EQ(view->image().size(), QSize(400, 225)) << "the picture stays shown while it is decoded again";
    // 1600 by 900 scaled to a width of 700 is 393.75 high, rounded up to 394.
    ASSERT_TRUE(testing_support::waitUntil([&] { return shown->artwork().size() == QSize(700, 394); }));
    EXPECT_EQ(view->image().size(), QSize(700, 394));
    EXPECT_TRUE(shown->hasImage());

    shown->arrange(400, Style::imageRow, false);
    // Time for a needless decode to show itself. The 700 by 394 picture already covers the smaller
    // box, so it must be kept.
    QTest::qWait(50);
    EXPECT_EQ(shown->artwork().size(), QSize(700, 394)) << "a smaller box decodes nothing again";
}

// Widths change faster than covers decode, as when a window is dragged wider: a cover decoded
// for an earlier box never turns the card into text, and the last box gets its own decode.
TEST_F(FrontPageCardTest, ACoverFollowsABoxGrowingFasterThanItDecodes)
{
    FrontPageCard* shown = card(pictured(1600, 900));
    // 315 widths with three placements each, 945 calls of arrange, with the event loop run once
    // per width and no wait for a decode. Covers for earlier boxes therefore arrive when the card
    // already has another box.
    for (int width = 200; width <= 2400; width += 7) {
        SCOPED_TRACE(width);
        const FrontPageGeometry geometry(width);
        const std::pair<Style, double> placements[]
            = { { Style::hero, geometry.heroWidth }, { Style::imageRow, geometry.columnWidth }, { Style::trending, geometry.columnWidth } };
        for (const auto& [style, cardWidth] : placements) {
            shown->arrange(cardWidth, style, geometry.horizontalImage);
            ASSERT_TRUE(shown->hasImage());
        }
        QCoreApplication::processEvents();
    }
    // Steps of 7 from 200 end at 2398, so the widest box is set here, and as a hero, for the final
    // check.
    const FrontPageGeometry widest(2400);
    shown->arrange(widest.heroWidth, Style::hero, false);
    // The box is in logical units and the artwork in pixels, so the needed size depends on the
    // device pixel ratio.
    const QSize needed = FrontPageCard::coverPixels(shown->coverFrame().size(), shown->devicePixelRatioF());
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return shown->artwork().width() >= needed.width() && shown->artwork().height() >= needed.height();
    }));
    EXPECT_TRUE(shown->hasImage());
    // However large the box, the cover is not blown up beyond its source's width.
    EXPECT_LE(shown->artwork().width(), 1600);
}

TEST_F(FrontPageCardTest, ACoverWhoseSharperDecodeFailsStaysShown)
{
    FrontPageCard* shown = card(pictured(1600, 900));
    int reports = 0;
    shown->onBrokenImage = [&] { ++reports; };
    shown->arrange(400, Style::imageRow, false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !shown->artwork().isNull(); }));
    server.serve(QStringLiteral("/cover.png"), { QByteArray("gone"), "text/plain", 404 });
    // Counted before the box grows, so that the wait below ends on the new request and not on the
    // one that loaded the first cover.
    const int asked = server.requestCount(QStringLiteral("/cover.png"));
    shown->arrange(700, Style::hero, false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requestCount(QStringLiteral("/cover.png")) > asked; }));
    // The server has seen the request, but its 404 has still to reach the card. Only after that do
    // the checks show that a failed decode keeps the old cover and reports nothing.
    QTest::qWait(50);
    EXPECT_TRUE(shown->hasImage());
    EXPECT_EQ(shown->artwork().size(), QSize(400, 225));
    EXPECT_EQ(reports, 0);
}

TEST_F(FrontPageCardTest, ACoverLetGoComesBackWhenHeldAgainAndTheLayoutStays)
{
    FrontPageCard* shown = card(pictured(1600, 900));
    const QUrl url = server.url(QStringLiteral("/cover.png"));
    // Let go before the first arrange, so that giving the card a box does not start a load.
    shown->holdCover(false);
    shown->arrange(540, Style::hero, false);
    QTest::qWait(50);
    EXPECT_TRUE(loader.cachedImage(url, QSize(540, 300)).isNull()) << "a card that lets its cover go asks for none";
    // Holding is enough to start the load, for the box of the last arrange; no new one is needed.
    shown->holdCover(true);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !shown->artwork().isNull(); }));
    shown->holdCover(false);
    EXPECT_TRUE(shown->artwork().isNull());
    // Letting go drops the pixels only. The card still counts as having a picture and keeps its
    // cover box, so its layout does not jump.
    EXPECT_TRUE(shown->hasImage());
    EXPECT_TRUE(shown->isCoverShown());

    shown->holdCover(true);
    // Checked without running the event loop in between, so the picture has to come from the
    // loader's cache within the call itself. 540 of 1600 makes the height 303.75, rounded up to
    // 304.
    EXPECT_EQ(shown->artwork().size(), QSize(540, 304)) << "from memory at once";
    shown->holdCover(false);
    EXPECT_TRUE(shown->artwork().isNull());
    EXPECT_EQ(shown->coverFrame().size(), QSizeF(540, 300));
}

TEST_F(FrontPageCardTest, ACoverThatLoadsAfterTheCardLetItGoIsNotKept)
{
    FrontPageCard* shown = card(pictured(1600, 900));
    const QUrl url = server.url(QStringLiteral("/cover.png"));
    shown->arrange(540, Style::hero, false);
    // No event is processed between the two calls, so the load has been asked for but cannot have
    // reached the card yet.
    shown->holdCover(false);
    // Waits on the loader's cache, since the card itself must show no sign of the arrival. The
    // turn of the event loop after it lets a late delivery to the card happen.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !loader.cachedImage(url, QSize(540, 300)).isNull(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown->artwork().isNull());
    EXPECT_TRUE(shown->hasImage());
}

TEST_F(FrontPageCardTest, ExcerptsAreCutAtTheLimitOfTheirStyle)
{
    struct Case {
        Style style;
        int length;
        bool cut;
    };
    // The limits are 120 for trending, 160 for a top story, 200 for an image row and 220 for a
    // hero. Each cut case is one letter over, so what stays is length - 1 letters and the
    // ellipsis: 121 gives 120 and "…".
    for (const Case& c : { Case { Style::trending, 120, false }, Case { Style::trending, 121, true },
             Case { Style::topStory, 161, true }, Case { Style::imageRow, 200, false }, Case { Style::hero, 221, true } }) {
        SCOPED_TRACE(c.length);
        FeedItem item = article();
        item.description = QString(c.length, u'a');
        const QString excerpt = FrontPageCard::excerptFor(FrontPageCard::plainTextOf(item), c.style);
        EXPECT_EQ(excerpt, c.cut ? QString(c.length - 1, u'a') + QStringLiteral("…") : QString(c.length, u'a'));
    }
    FeedItem bodyOnly = article();
    // Markup around nothing but a space counts as no description, so the excerpt falls back to the
    // content.
    bodyOnly.description = QStringLiteral("<p> </p>");
    bodyOnly.content = QStringLiteral("<p>From the body.</p>");
    EXPECT_EQ(FrontPageCard::excerptFor(FrontPageCard::plainTextOf(bodyOnly), Style::trending), QStringLiteral("From the body."));
}

TEST_F(FrontPageCardTest, TextFromTheServiceIsShownAsItIs)
{
    const QString title = QStringLiteral("<b>Bold</b> &amp; <mark>marked</mark> <img src=x onerror=alert(1)>");
    FeedItem item = article(title);
    item.feedTitle = std::nullopt;
    FrontPageCard* plain = card(item);
    // Wide enough for the whole title on one line, so that lines() can be compared with the
    // unbroken string.
    plain->arrange(2000, Style::trending, false);
    EXPECT_EQ(plain->headline().text(), title);
    EXPECT_EQ(plain->headline().lines(), std::vector<QString> { title });
    EXPECT_EQ(plain->publisherText(), QStringLiteral("Feed"));
    EXPECT_EQ(plain->accessibleName(), QStringLiteral("Feed: ") + title);
}

TEST_F(FrontPageCardTest, ABlankTitleHidesTheHeadlineAndTheExcerptTakesItsPlace)
{
    FrontPageCard* blank = card(article(QStringLiteral(" \n\t ")));
    blank->arrange(400, Style::trending, false);
    EXPECT_EQ(blank->headlineFrame().height(), 0);
    EXPECT_EQ(blank->headline().lineCount(), 0);
    // The gap between headline and excerpt has to vanish along with the headline, not just its
    // height.
    EXPECT_DOUBLE_EQ(blank->excerptFrame().top(), blank->headlineFrame().top());
}

TEST_F(FrontPageCardTest, HeadlinesWrapToBalancedLines)
{
    const QString title = QStringLiteral("A long headline that wraps onto a second line with only a word or two");
    FrontPageCard* balanced = card(article(title));
    balanced->arrange(460, Style::topStory, false);
    ASSERT_EQ(balanced->headline().lineCount(), 2);
    EXPECT_LT(balanced->headlineFrame().width(), 460) << "narrower than the column";
    const std::vector<QString> lines = balanced->headline().lines();
    // The difference must stay under half the first line: 40 and 30 letters pass, 60 and 9 do not.
    EXPECT_LT(std::abs(lines[0].size() - lines[1].size()), lines[0].size() / 2) << "lines of similar length";
    // Two lines of 21 * 1.25 = 26.25 each, 52.5 in all, whatever height the font itself reports.
    EXPECT_DOUBLE_EQ(balanced->headlineFrame().height(), 2 * 21 * 1.25) << "the style's fixed line height";

    FrontPageCard* oneLine = card(article(QStringLiteral("Short")));
    oneLine->arrange(460, Style::topStory, false);
    // A single line has nothing to balance, so it keeps the full column.
    EXPECT_DOUBLE_EQ(oneLine->headlineFrame().width(), 460);
}

TEST_F(FrontPageCardTest, ExtendingThePressSurfaceKeepsTheContentInPlace)
{
    FrontPageCard* extended = card(article());
    extended->arrange(400, Style::trending, false);
    extended->setOrigin(QPointF(10, 100));
    // The inner frames are relative to the card, so its own corner is added to get places in the
    // parent. When the card's top moves up by 30, its content must move down by 30 inside it for
    // these sums to stay equal.
    const QPointF headline = extended->frame().topLeft() + extended->headlineFrame().topLeft();
    const QPointF excerpt = extended->frame().topLeft() + extended->excerptFrame().topLeft();
    const double bottom = extended->frame().bottom();
    extended->extendPressSurface(70, bottom + 12);
    EXPECT_DOUBLE_EQ(extended->frame().top(), 70);
    EXPECT_DOUBLE_EQ(extended->frame().bottom(), bottom + 12);
    EXPECT_EQ(extended->frame().topLeft() + extended->headlineFrame().topLeft(), headline);
    EXPECT_EQ(extended->frame().topLeft() + extended->excerptFrame().topLeft(), excerpt);
    // 90 lies below the current top of 70, so taking it would shrink the card.
    extended->extendPressSurface(90, bottom);
    EXPECT_DOUBLE_EQ(extended->frame().top(), 70) << "a surface only grows";
}

TEST_F(FrontPageCardTest, CopyLinkTakesOnlyWebAddresses)
{
    struct Case {
        std::optional<QString> url;
        QString copied;
    };
    // A copied address is the parsed and encoded form, not the raw text: the space becomes %20 and
    // the scheme is lowercased. With another scheme, or no address, the clipboard is left alone.
    for (const Case& c : { Case { QStringLiteral("https://news.example/a b"), QStringLiteral("https://news.example/a%20b") },
             Case { QStringLiteral("HTTP://news.example/"), QStringLiteral("http://news.example/") },
             Case { QStringLiteral("javascript:alert(1)"), QStringLiteral("unchanged") },
             Case { QStringLiteral("file:///etc/passwd"), QStringLiteral("unchanged") },
             Case { std::nullopt, QStringLiteral("unchanged") } }) {
        SCOPED_TRACE(c.url.value_or(QStringLiteral("none")).toStdString());
        // Set anew for each case, so that a link copied by the case before cannot be mistaken for
        // this one's result.
        QApplication::clipboard()->setText(QStringLiteral("unchanged"));
        FeedItem item = article();
        item.url = c.url;
        card(item)->copyLink();
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied);
    }
}

} // namespace
