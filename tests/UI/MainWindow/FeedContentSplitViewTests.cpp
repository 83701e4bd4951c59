/*
 * Checks the divider of a two-pane browse split: the one-pixel line it draws, the wider strip that
 * takes the mouse, and its colour under a dark and a light palette. The geometry tests share a
 * helper that shows a real controller window with two empty panes, because handle positions mean
 * something only after layout. The colour test needs just a bare split view that is never shown.
 */
#include "Platform/Appearance.h"
#include "Support/Theme.h"
#include "UI/MainWindow/FeedContentSplitView.h"
#include "UI/MainWindow/FeedSplitViewController.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A browse split of two panes on screen.
struct ShownSplit {
    ShownSplit()
    {
        controller.splitView()->addWidget(new QWidget);
        controller.splitView()->addWidget(new QWidget);
        controller.resize(600, 300);
        controller.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&controller));
    }
    FeedContentSplitView* splitView() { return controller.splitView(); }
    // QSplitter keeps a hidden handle 0 before the first widget, so the line between the two panes
    // is handle 1.
    QSplitterHandle* divider() { return splitView()->handle(1); }

    FeedSplitViewController controller;
};

TEST(FeedContentSplitView, DrawsAThinDividerGrabbableBesideItsLine)
{
    ShownSplit shown;
    EXPECT_EQ(shown.splitView()->orientation(), Qt::Horizontal);
    EXPECT_EQ(shown.splitView()->handleWidth(), 1);
    const QRect line = shown.divider()->contentsRect();
    EXPECT_EQ(line.width(), 1);
    // The mouse finds the divider up to 5 pixels to either side of the line.
    EXPECT_EQ(shown.divider()->width(), 1 + 2 * FeedContentSplitView::gripMargin);
    EXPECT_EQ(shown.splitView()->childAt(shown.divider()->geometry().left(), 150), shown.divider());
    EXPECT_EQ(shown.splitView()->childAt(shown.divider()->geometry().right(), 150), shown.divider());
}

TEST(FeedContentSplitView, ADividerBeforeACollapsedPaneKeepsThePlainGrip)
{
    ShownSplit shown;
    shown.splitView()->setSizes({ 600, 0 });
    // Runs the events queued by the new sizes before the handle is measured.
    QCoreApplication::processEvents();
    // With the second pane at 0 the margins go away, and the handle is no wider than its line.
    EXPECT_EQ(shown.divider()->contentsMargins(), QMargins());
    EXPECT_EQ(shown.divider()->width(), 1);

    shown.splitView()->setSizes({ 400, 200 });
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.divider()->contentsMargins().left(), FeedContentSplitView::gripMargin);
    EXPECT_EQ(shown.divider()->width(), 1 + 2 * FeedContentSplitView::gripMargin);
}

TEST(FeedContentSplitView, DividerColourFollowsTheAppearance)
{
    FeedContentSplitView splitView;
    const QPalette dark = Appearance::palette(true, QApplication::palette());
    const QPalette light = Appearance::palette(false, QApplication::palette());

    splitView.setPalette(dark);
    EXPECT_EQ(splitView.dividerColor(), Theme::gray(4).resolve(true));
    splitView.setPalette(light);
    // The light colour is the palette's own Mid, while the dark one is a theme grey.
    EXPECT_EQ(splitView.dividerColor(), light.color(QPalette::Mid));
}

} // namespace
