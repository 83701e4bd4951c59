/*
 * Drives the toolbar button through its count and its mouse handling, reading back what a person
 * or a screen reader would get. One view is reused for the rising counts, so each setCount must
 * fully replace what the previous one left.
 */
#include "UI/Collections/HighlightCountBadge.h"
#include "UI/Collections/HighlightToolbarButton.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(HighlightToolbarButtonTest, CountsInTheBadgeAndTheTexts)
{
    struct Case {
        int count;
        const char* badge;
        bool shown;
        const char* name;
        const char* help;
        const char* tip;
    };
    // Zero keeps its badge text but hides the badge, and the texts drop the number. 99 is the last
    // count the badge spells out: at 100 it reads "99+", while the accessible texts and the
    // tooltip still say 100.
    const std::vector<Case> cases {
        { 0, "0", false, "Article Highlights", "0 saved highlights", "Show article highlights and notes" },
        { 1, "1", true, "Article Highlights, 1 saved highlight", "1 saved highlight", "Show 1 saved highlight" },
        { 2, "2", true, "Article Highlights, 2 saved highlights", "2 saved highlights", "Show 2 saved highlights" },
        { 99, "99", true, "Article Highlights, 99 saved highlights", "99 saved highlights", "Show 99 saved highlights" },
        { 100, "99+", true, "Article Highlights, 100 saved highlights", "100 saved highlights",
            "Show 100 saved highlights" },
    };
    HighlightToolbarButton view;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.count);
        view.setCount(each.count);
        EXPECT_EQ(view.badge()->text(), QString::fromUtf8(each.badge));
        EXPECT_EQ(!view.badge()->isHidden(), each.shown);
        EXPECT_EQ(view.button()->accessibleName(), QString::fromUtf8(each.name));
        EXPECT_EQ(view.button()->accessibleDescription(), QString::fromUtf8(each.help));
        EXPECT_EQ(view.button()->toolTip(), QString::fromUtf8(each.tip));
        // QRect::right() is x + width - 1, so the last pixel column of the view is width() - 1.
        EXPECT_EQ(view.badge()->geometry().right(), view.width() - 1) << "flush with the right edge";
        EXPECT_EQ(view.badge()->y(), 0);
    }
    // The loop ended on 100, so the badge still holds its widest text here.
    EXPECT_GT(view.badge()->width(), 18) << "“99+” is wider than the circle";
    EXPECT_EQ(view.size(), QSize(48, 40));
}

TEST(HighlightToolbarButtonTest, AClickOnTheBadgeClicksTheButton)
{
    HighlightToolbarButton view;
    view.setCount(3);
    view.show();
    QSignalSpy clicked(view.button(), &QToolButton::clicked);
    const QPoint point = view.badge()->geometry().center();
    // childAt passes over widgets that are transparent to mouse events, so it finds the button
    // under the badge.
    QWidget* target = view.childAt(point);
    ASSERT_EQ(target, view.button()) << "the badge takes no click";
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&view, point));
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
