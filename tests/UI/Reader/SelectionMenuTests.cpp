/*
 * Fills a menu through SelectionMenu::fill, with and without a link callback, and judges it from
 * outside: how many entries it has, whether each icon paints something, and which callback the
 * keys run. The callbacks only raise counters that live through both popups of a round, so the
 * later checks also show that the earlier choice was not run again.
 */
#include "UI/Reader/SelectionMenu.h"
#include "support/Await.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// Whether the icon draws anything at menu size.
bool drawsSomething(const QIcon& icon)
{
    // A null icon gives an empty image with height 0, so the loops never run and the answer is
    // false.
    const QImage image = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Alpha runs from 0 to 255, so a pixel has to be more than half opaque; a faint
            // smoothed edge alone does not count.
            if (qAlpha(image.pixel(x, y)) > 128)
                return true;
        }
    }
    return false;
}

// Both items show an icon before their words, and each runs its own action from the keyboard.
TEST(SelectionMenu, ItemsShowTheirIconsAndRunTheirActions)
{
    struct Case {
        bool withLink;
        int items;
    };
    for (const Case& c : { Case { true, 2 }, Case { false, 1 } }) {
        QMenu menu;
        int highlighted = 0;
        int copied = 0;
        std::function<void()> copyLink;
        // Otherwise the function stays empty, and the menu is expected to leave the second entry
        // out.
        if (c.withLink)
            copyLink = [&copied] { ++copied; };
        SelectionMenu::fill(menu, [&highlighted] { ++highlighted; }, std::move(copyLink));
        ASSERT_EQ(menu.actions().size(), c.items);
        menu.popup(QPoint(100, 100));
        ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
        for (QAction* action : menu.actions())
            EXPECT_TRUE(drawsSomething(action->icon())) << action->text().toStdString();
        // A fresh popup has no current entry, so one Down lands on the first.
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
        EXPECT_EQ(highlighted, 1);
        EXPECT_EQ(copied, 0);
        if (c.withLink) {
            menu.popup(QPoint(100, 100));
            ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
            // The menu opens without a current entry again, so the second entry takes two presses.
            QTest::keyClick(&menu, Qt::Key_Down);
            QTest::keyClick(&menu, Qt::Key_Down);
            QTest::keyClick(&menu, Qt::Key_Return);
            EXPECT_EQ(copied, 1);
            EXPECT_EQ(highlighted, 1);
        }
    }
}

} // namespace
