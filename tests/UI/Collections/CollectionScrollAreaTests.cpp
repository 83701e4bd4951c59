/*
 * Checks when the scroll bar repaints as the collection beside it grows. Each case shows an area,
 * scrolls to its starting position and lengthens the document while an event filter records what
 * the bar paints. Pending events must be handled before the filter goes in, or paints from the
 * setup would be counted.
 */
#include "UI/Collections/CollectionScrollArea.h"
#include "UI/Collections/HighlightsCollectionDocument.h"
#include "support/Await.h"
#include "support/PaintedRegion.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Handling one event can post others, such as a paint after a resize, so several passes are made.
void turns()
{
    for (int turn = 0; turn < 6; ++turn)
        QCoreApplication::processEvents();
}

// A page that arrives lengthens the collection: the scroll bar repaints when that moves its
// handle, and is left alone when the handle stays where it was painted.
TEST(CollectionScrollAreaTest, ItsScrollBarRepaintsWhenALongerCollectionMovesTheHandleAndOnlyThen)
{
    struct Case {
        const char* name;
        int height;
        int pagesDown;
        int longer;
        bool repaints;
    };
    // In the long case the visible share of a 400 high track goes from 1.6 to about 1.55, too
    // little to change the handle.
    const Case cases[] = {
        { "a short collection doubles: the handle shrinks", 800, 0, 1600, true },
        { "a long collection read at its top grows below", 100000, 0, 103200, false },
        { "a collection read at its end grows: the handle rises", 4000, 20, 7200, true },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        CollectionScrollArea area;
        area.resize(300, 400);
        area.document()->resize(300, each.height);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        QScrollBar* bar = area.verticalScrollBar();
        ASSERT_TRUE(testing_support::waitUntil([bar] { return bar->isVisible(); }));
        for (int press = 0; press < each.pagesDown; ++press)
            QTest::keyClick(&area, Qt::Key_PageDown);
        turns();
        const bool atEnd = bar->value() == bar->maximum();
        // Twenty presses are more than enough for the 3600 to scroll.
        EXPECT_EQ(atEnd, each.pagesDown > 0);

        testing_support::PaintedRegion painted;
        bar->installEventFilter(&painted);
        area.document()->resize(300, each.longer);
        turns();
        EXPECT_EQ(bar->maximum(), each.longer - area.viewport()->height());
        EXPECT_EQ(!painted.area.isEmpty(), each.repaints);
        bar->removeEventFilter(&painted);
    }
}

} // namespace
