/*
 * Checks that scrollToTop() takes a scroll area back to its origin in both directions while its
 * viewport margins stay in place.
 */
#include "UI/Foundation/ScrollToTop.h"

#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

TEST(ScrollToTop, ShowsTheTopBelowTheMargins)
{
    // Content running under a 40-pixel bar at the top.
    struct UnderBar : QScrollArea {
        UnderBar() { setViewportMargins(0, 40, 0, 0); }
    } area;
    area.resize(200, 200);
    auto* content = new QWidget;
    // Larger than the area both ways, so both bars have room for the values set below.
    content->resize(400, 1000);
    area.setWidget(content);
    area.show();
    area.verticalScrollBar()->setValue(500);
    area.horizontalScrollBar()->setValue(100);
    scrollToTop(area);
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(area.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(content->mapTo(area.viewport(), QPoint(0, 0)), QPoint(0, 0));
    EXPECT_GE(area.viewport()->geometry().top(), 40);
}

} // namespace
