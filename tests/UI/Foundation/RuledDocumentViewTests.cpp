/*
 * Checks how much of a ruled document is painted again when it changes. A recorder installed as an
 * event filter gathers the region of the document's paint events, and repaintedBy() clears it,
 * makes one change and returns what was painted. The cases then ask that the changed places are
 * covered and, where only a part should change, that the rest was left alone.
 */
#include "UI/Foundation/RuledDocumentView.h"

#include "support/Await.h"
#include "support/PaintedRegion.h"

#include <QPalette>
#include <QRegion>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A document shown in a window, as in its scroll area, whose repainted region is gathered
// from its paint events.
class RuledDocumentViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Taller than the document, so the growth to 560 in a later case stays inside the window
        // and is really painted.
        window.resize(400, 600);
        document->resize(400, 400);
        document->installEventFilter(&recorder);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Showing and activating paint the whole document; that is over before a case starts.
        repaintedBy([this] { document->update(); });
    }

    // What the document repaints for `change`.
    template <class Change>
    QRegion repaintedBy(Change change)
    {
        // Cleared right before the change, so earlier painting does not count. A change that
        // repaints nothing fails at the wait below.
        recorder.area = QRegion();
        change();
        EXPECT_TRUE(testing_support::waitUntil([this] { return !recorder.area.isEmpty(); }));
        return recorder.area;
    }

    // Declared before the window and so destroyed after it and the document it watches, which the
    // window deletes as its child.
    testing_support::PaintedRegion recorder;
    QWidget window;
    RuledDocumentView* document = new RuledDocumentView(&window);
};

QRectF rule(qreal y) { return QRectF(20, y, 360, 1); }

std::vector<QRectF> rules(const std::vector<qreal>& ys)
{
    std::vector<QRectF> result;
    for (const qreal y : ys)
        result.push_back(rule(y));
    return result;
}

// True when nothing of `rect` is left once the painted region is taken away; a partly painted rule
// does not pass.
bool covers(const QRegion& painted, const QRect& rect) { return QRegion(rect).subtracted(painted).isEmpty(); }

TEST_F(RuledDocumentViewTest, NewRulesRepaintOnlyTheRulesThatChanged)
{
    struct Case {
        const char* name;
        std::vector<qreal> before, after;
        std::vector<qreal> repainted, leftAlone;
    };
    // A moved rule needs both places painted: 200 to wipe the old line and 250 to draw the new
    // one. Each `before` must also differ from the `after` of the case above it, or setting it
    // would repaint nothing and the wait would fail.
    const Case cases[] = {
        { "a rule added below", { 10, 100 }, { 10, 100, 300 }, { 300 }, { 10, 100 } },
        { "a rule moved", { 10, 100, 200 }, { 10, 100, 250 }, { 200, 250 }, { 10, 100 } },
        { "a rule taken away", { 10, 100, 300 }, { 10, 100 }, { 300 }, { 10, 100 } },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Waiting for this first repaint keeps it out of the region measured for the change
        // itself.
        repaintedBy([&] { document->setRules(rules(each.before)); });
        const QRegion painted = repaintedBy([&] { document->setRules(rules(each.after)); });
        for (const qreal y : each.repainted)
            EXPECT_TRUE(covers(painted, rule(y).toAlignedRect())) << "the rule at " << y;
        for (const qreal y : each.leftAlone)
            EXPECT_FALSE(painted.intersects(rule(y).toAlignedRect())) << "the rule at " << y;
    }
}

TEST_F(RuledDocumentViewTest, GrowingRepaintsOnlyWhatItAdds)
{
    repaintedBy([this] { document->setRules({ rule(10) }); });
    const QRegion painted = repaintedBy([this] { document->resize(400, 560); });
    // The document was 400 high, so rows 0 to 399 were there already and the 160 rows from 400 on
    // are new.
    EXPECT_FALSE(painted.intersects(QRect(0, 0, 400, 400))) << "what was there stays";
    EXPECT_TRUE(covers(painted, QRect(0, 400, 400, 160)));
}

TEST_F(RuledDocumentViewTest, ANewAppearanceRepaintsItWhole)
{
    QPalette dark = document->palette();
    dark.setColor(QPalette::Window, Qt::black);
    // A new background colour touches every pixel, so here the full rectangle is expected and not
    // just the rules.
    const QRegion painted = repaintedBy([&] { document->setPalette(dark); });
    EXPECT_TRUE(covers(painted, document->rect()));
}

} // namespace
