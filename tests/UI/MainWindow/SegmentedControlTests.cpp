/*
 * Draws a two-segment control under the light and the dark palette and compares pixels of the
 * grabbed picture, so that the selected segment can be told from the other in both.
 */
#include "Platform/Appearance.h"
#include "UI/MainWindow/SegmentedControl.h"
#include "support/ImageFixtures.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::colorDistance;

TEST(SegmentedControlTest, TheSelectedSegmentStandsOutInLightAndDarkAppearance)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        SegmentedControl control;
        control.setPalette(Appearance::palette(dark, QGuiApplication::palette()));
        control.addSegment(QStringLiteral("Your front page"));
        control.addSegment(QStringLiteral("Latest posts"));
        control.setSelectedSegment(0);
        control.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));

        const QImage drawn = control.grab().toImage();
        // The fill beside each title, clear of the border.
        const auto fill = [&](int index) {
            const QRect segment = control.segment(index)->geometry();
            return drawn.pixelColor(segment.left() + 3, segment.center().y());
        };
        // Segment 0 is selected and segment 1 is not, so this is the distance between the selected
        // and the plain fill under the same palette.
        EXPECT_GT(colorDistance(fill(0), fill(1)), 120);
    }
}

} // namespace
