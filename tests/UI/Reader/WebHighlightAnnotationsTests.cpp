/*
 * Follows the highlight boxes a web page reports, from the JSON that WebHighlightGeometry decodes
 * to the tabs and notes placed over the page. The first tests feed raw reports to decode and look
 * at what is kept, dropped or refused. The later ones skip the JSON: geometryOf builds the
 * geometry, updateWeb hands it to the annotations, and WebPane supplies a shown window with a page
 * beneath the overlay. Callbacks and page clicks are recorded in the pane, so a test can tell who
 * received an input.
 */
#include "Support/JSONDecodeError.h"
#include "UI/Reader/HighlightAnnotationOverlayView.h"
#include "UI/Reader/ReaderHighlightAnnotations.h"
#include "UI/Reader/ReaderHighlightButton.h"
#include "UI/Reader/ReaderHighlightTab.h"
#include "UI/Reader/WebHighlightGeometry.h"
#include "FakeAnnotationTextView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>
#include "support/Await.h"
#include <limits>

namespace {

// Answers the page's boxes as the annotations keep them.
std::vector<QRectF> keptBoxes(const QByteArray& report, qint64 id)
{
    // A missing id is answered with a box at (-1, -1), which no case expects. An empty list would
    // make a lost item look like an item whose boxes were all dropped.
    const auto rectangles = WebHighlightGeometry::decode(report).rectangles();
    const auto found = rectangles.find(id);
    return found == rectangles.end() ? std::vector<QRectF>{QRectF(-1, -1, -1, -1)} : found->second;
}

// Puts the given text unquoted into a report that is otherwise complete, so the outcome depends on
// the rects alone. The id is 5, which the callers look up.
QByteArray reportOf(const QByteArray& rects)
{
    return R"({"items":[{"id":5,"rects":)" + rects + R"(}],"columnLeft":240,"selecting":false})";
}

TEST(WebHighlightGeometry, KeepsOnlyBoxesALayoutCanUse)
{
    struct Case {
        const char* name;
        QByteArray rects;
        std::vector<QRectF> kept;
    };
    // A box that cannot be used is dropped by itself and its neighbours stay: of [10,20,0,16] and
    // [1,2,3,4] only the second is kept. Both sizes must be above zero, and a box needs exactly
    // four numbers. The distance limit excludes its own value: 10000000 is dropped on either side
    // of zero, while -9999999.5 is kept.
    const Case cases[] = {
        {"plain box", "[[10,20,30,16]]", {QRectF(10, 20, 30, 16)}},
        {"zero width dropped, the other kept", "[[10,20,0,16],[1,2,3,4]]", {QRectF(1, 2, 3, 4)}},
        {"negative height", "[[10,20,30,-16]]", {}},
        {"three numbers", "[[10,20,30],[1,2,3,4]]", {QRectF(1, 2, 3, 4)}},
        {"five numbers", "[[10,20,30,16,1]]", {}},
        {"empty box", "[[]]", {}},
        {"no boxes", "[]", {}},
        {"ten million away", "[[10000000,20,30,16],[10,-10000000,30,16]]", {}},
        {"huge size", "[[0,0,1e300,16]]", {}},
        {"just inside the limit", "[[-9999999.5,20,30,16]]", {QRectF(-9999999.5, 20, 30, 16)}},
        {"negative coordinates", "[[-40,-20,30,16]]", {QRectF(-40, -20, 30, 16)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keptBoxes(reportOf(c.rects), 5), c.kept);
    }
}

TEST(WebHighlightGeometry, ARefusedReportFailsWhole)
{
    // Wrong types and missing keys refuse the whole report, unlike a box with the wrong count of
    // numbers, which is merely left out. So [10,null,30,16] throws where [10,20,30] would be
    // skipped. The selecting flag has to be a real boolean; 1 is refused.
    const QByteArray cases[] = {
        reportOf("[[10,null,30,16]]"),
        reportOf(R"([[10,"20",30,16]])"),
        reportOf("[10,20,30,16]"),
        R"({"items":[],"columnLeft":240})",
        R"({"items":[],"selecting":false})",
        R"({"columnLeft":240,"selecting":false})",
        R"({"items":[{"rects":[]}],"columnLeft":240,"selecting":false})",
        R"({"items":[{"id":"5","rects":[]}],"columnLeft":240,"selecting":false})",
        R"({"items":[],"columnLeft":"left","selecting":false})",
        R"({"items":[],"columnLeft":240,"selecting":1})",
        "[]",
        "not json",
    };
    for (const QByteArray& report : cases) {
        SCOPED_TRACE(report.toStdString());
        EXPECT_THROW(WebHighlightGeometry::decode(report), JSONDecodeError);
    }
}

TEST(WebHighlightGeometry, ALaterItemWithTheSameIDWinsAndAnItemWithoutBoxesStays)
{
    // Item 1 comes twice around item 2, whose only box has no size. The later boxes replace the
    // earlier ones and are not added to them.
    const auto geometry = WebHighlightGeometry::decode(
        R"({"items":[{"id":1,"rects":[[1,1,1,1]]},{"id":2,"rects":[[0,0,0,0]]},{"id":1,"rects":[[2,2,2,2]]}],)"
        R"("columnLeft":12.5,"selecting":true})");
    const auto rectangles = geometry.rectangles();
    EXPECT_EQ(rectangles.at(1), std::vector<QRectF>{QRectF(2, 2, 2, 2)});
    // Item 2 must still have an entry, and at() would throw without one.
    ASSERT_TRUE(rectangles.contains(2));
    EXPECT_TRUE(rectangles.at(2).empty());
    EXPECT_EQ(geometry.columnLeft, 12.5);
    EXPECT_TRUE(geometry.selecting);
}

Highlight webHighlight(qint64 id, const QString& note = QString())
{
    return testing_support::marginHighlight(id, note, QStringLiteral("web"));
}

// Gives each pair an item with a single box. The default column of 300 leaves room for notes in
// the margin, which the tests of notes rely on.
WebHighlightGeometry geometryOf(std::vector<std::pair<qint64, QRectF>> boxes, double columnLeft = 300, bool selecting = false)
{
    WebHighlightGeometry geometry;
    for (const auto& [id, box] : boxes)
        geometry.items.push_back({id, {{box.x(), box.y(), box.width(), box.height()}}});
    geometry.columnLeft = columnLeft;
    geometry.selecting = selecting;
    return geometry;
}

// A page stand-in that counts the clicks that reach it, under the overlay, in a shown window.
class ClickCountingPage : public QWidget {
public:
    using QWidget::QWidget;
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

// The order of construction counts: the overlay is created after the page and so lies above it,
// and both exist before the window is shown, so they appear with it. The annotations are declared
// after the window and are destroyed before it, while the overlay they point to still exists.
struct WebPane {
    WebPane()
    {
        window.resize(900, 700);
        page = new ClickCountingPage(&window);
        page->setGeometry(window.rect());
        overlay = new HighlightAnnotationOverlayView(&window);
        overlay->setGeometry(window.rect());
        window.show();
        annotations = std::make_unique<ReaderHighlightAnnotations>(overlay,
            [this](qint64 id) { calls.push_back("reveal " + std::to_string(id)); },
            [this](qint64 id) { calls.push_back("note " + std::to_string(id)); },
            [this](std::optional<qint64> id) { calls.push_back("select " + std::to_string(id.value_or(0))); });
        annotations->showAllAnnotations = true;
    }

    QWidget window;
    // The page and the overlay are children of the window, which deletes them.
    ClickCountingPage* page;
    HighlightAnnotationOverlayView* overlay;
    std::unique_ptr<ReaderHighlightAnnotations> annotations;
    std::vector<std::string> calls;
};

TEST(WebHighlightAnnotations, TheSameHighlightsOnlyMoveTheirControlsAsThePageScrolls)
{
    WebPane pane;
    const std::vector<Highlight> highlights {webHighlight(8, QStringLiteral("n")), webHighlight(3)};
    // Numbers follow the order of the list and not the ids: 8 comes first and gets 01, 3 gets 02.
    pane.annotations->updateWeb(highlights, geometryOf({{8, QRectF(310, 100, 200, 18)}, {3, QRectF(320, 300, 50, 18)}}));
    ReaderHighlightTab* tab = pane.annotations->tab(8);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->numberButton()->text(), QStringLiteral("01"));
    EXPECT_EQ(pane.annotations->tab(3)->numberButton()->text(), QStringLiteral("02"));
    EXPECT_EQ(tab->geometry().y(), 100);
    // With the column at 300 the note starts at 300 - 160 - 60 = 80.
    EXPECT_EQ(pane.annotations->note(8)->geometry().x(), qRound(300 - 160 - 60.0));

    // Scrolled by 80 points: the page reports the boxes higher up; the controls follow.
    pane.annotations->updateWeb(highlights, geometryOf({{8, QRectF(310, 20, 200, 18)}, {3, QRectF(320, 220, 50, 18)}}));
    // The same object must survive the update. The checks below go on using this pointer, which is
    // valid only because the list is unchanged.
    EXPECT_EQ(pane.annotations->tab(8), tab);
    EXPECT_EQ(tab->geometry().y(), 20);
    EXPECT_EQ(pane.annotations->note(8)->geometry().y(), 20);
    // Scrolled out of sight.
    pane.annotations->updateWeb(highlights, geometryOf({{8, QRectF(310, -200, 200, 18)}, {3, QRectF(320, -20, 50, 18)}}));
    EXPECT_TRUE(tab->isHidden());

    // Another list, in another page order: rebuilt and renumbered.
    pane.annotations->updateWeb({webHighlight(3), webHighlight(8, QStringLiteral("n"))},
        geometryOf({{3, QRectF(320, 100, 50, 18)}, {8, QRectF(310, 300, 200, 18)}}));
    EXPECT_EQ(pane.annotations->tab(3)->numberButton()->text(), QStringLiteral("01"));
    EXPECT_EQ(pane.annotations->tab(8)->numberButton()->text(), QStringLiteral("02"));
}

TEST(WebHighlightAnnotations, UnknownHighlightsAndNonFiniteColumnsAreIgnored)
{
    WebPane pane;
    // The geometry names 99, which the highlight list lacks, and its column is not a number. The
    // update drops the one and reads the other as 0.
    auto geometry = geometryOf({{8, QRectF(310, 100, 200, 18)}, {99, QRectF(310, 200, 200, 18)}},
        std::numeric_limits<double>::quiet_NaN());
    pane.annotations->updateWeb({webHighlight(8, QStringLiteral("n"))}, geometry);
    EXPECT_FALSE(pane.annotations->rects().contains(99));
    EXPECT_EQ(pane.annotations->webColumnLeft(), 0);
    // With the anchor at 0 the margin has no room for notes.
    EXPECT_EQ(pane.annotations->note(8), nullptr);
    EXPECT_TRUE(pane.annotations->tab(8));
}

TEST(WebHighlightAnnotations, ThePageReportingASelectionHidesTheControls)
{
    WebPane pane;
    const std::vector<Highlight> highlights {webHighlight(8)};
    pane.annotations->updateWeb(highlights, geometryOf({{8, QRectF(310, 100, 200, 18)}}));
    // Sets a hover first, so that the selection has something to clear.
    pane.annotations->hoverHighlight(8);
    pane.annotations->updateWeb(highlights, geometryOf({{8, QRectF(310, 100, 200, 18)}}, 300, true));
    EXPECT_TRUE(pane.annotations->tab(8)->isHidden());
    // The point lies inside the box, which spans 310 to 510 and 100 to 118, so without the
    // selection it would count as hovering over 8.
    pane.annotations->updatePointer(QPointF(320, 105));
    EXPECT_EQ(pane.annotations->hoveredID(), std::nullopt);
}

TEST(WebHighlightAnnotations, ClicksBesideTheControlsReachThePage)
{
    WebPane pane;
    pane.annotations->updateWeb({webHighlight(8)}, geometryOf({{8, QRectF(310, 100, 200, 18)}}));
    // Clicks go to the native window, which exists once the window is shown. Qt then finds the
    // widget under the point itself; a click sent straight to a widget would prove nothing about
    // what lies above it.
    QWindow* window = pane.window.windowHandle();
    ASSERT_TRUE(window);

    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(600, 500));
    EXPECT_EQ(pane.page->clicks, 1);
    // Worked out while the tab is shown, because the same point is clicked again after the
    // controls are gone.
    const QPoint onTab = pane.annotations->tab(8)->numberButton()->mapTo(&pane.window, QPoint(4, 4));
    QTest::mouseClick(window, Qt::LeftButton, {}, onTab);
    EXPECT_EQ(pane.page->clicks, 1);
    // Selecting comes before revealing, and the click beside the tab has left no entry.
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"select 8", "reveal 8"}));

    // Without shown controls nothing of the overlay is in the way.
    pane.annotations->showAllAnnotations = false;
    pane.annotations->update({}, std::nullopt);
    QTest::mouseClick(window, Qt::LeftButton, {}, onTab);
    EXPECT_EQ(pane.page->clicks, 2);
}

TEST(WebHighlightAnnotations, TheOverlaySeesThePointerOverThePageAndItsLeaving)
{
    WebPane pane;
    pane.annotations->showAllAnnotations = false;
    pane.annotations->updateWeb({webHighlight(8)}, geometryOf({{8, QRectF(310, 100, 200, 18)}}));
    std::vector<std::optional<QPointF>> seen;
    // The annotations' own handler is copied before it is replaced and is called from the new one.
    // Without that the test would see the pointer but no hover would follow.
    const auto forward = pane.overlay->onPointerMoved;
    pane.overlay->onPointerMoved = [&seen, forward](std::optional<QPointF> point) {
        seen.push_back(point);
        forward(point);
    };
    // A movement the page receives, as the web view's own widget would.
    const QPointF onPage(320, 105);
    // sendEvent delivers at once and directly to the page, so the results can be read on the next
    // lines.
    QMouseEvent move(QEvent::MouseMove, onPage, pane.page->mapToGlobal(onPage), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pane.page, &move);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), QPointF(320, 105));
    EXPECT_EQ(pane.annotations->hoveredID(), 8);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&pane.window, &leave);
    EXPECT_EQ(seen.back(), std::nullopt);
    // Leaving does not end the hover immediately: a release is pending first, and the id is
    // cleared within the wait that follows.
    EXPECT_TRUE(pane.annotations->isReleasePending());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !pane.annotations->hoveredID().has_value(); }, 2000));
}

} // namespace
