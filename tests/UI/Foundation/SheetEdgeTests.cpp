/*
 * Renders windows and boxes under a chosen palette and looks for a lighter line in their outermost
 * pixel columns. One test attaches SheetEdge to a plain widget, in the dark and in the light; the
 * other opens real windows of the application and, where a case names one, the message box that
 * shows over them. Both set the palette with appearance, wait until the widget is exposed, and
 * pass a grab of it to edgeContrast.
 */
#include "Platform/Widgets/ApplicationCommands.h"
#include "State/AppStateFixture.h"
#include "State/ArticleSearchState.h"
#include "Support/CommandNames.h"
#include "UI/Collections/BookmarksViewController.h"
#include "UI/Foundation/SheetEdge.h"
#include "UI/Search/ArticleSearchViewController.h"
#include "UI/Settings/SettingsWindowController.h"
#include "support/Await.h"
#include "support/ScopedDefaults.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QPalette appearance(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(28, 28, 30) : QColor(240, 240, 240));
    palette.setColor(QPalette::WindowText, dark ? QColor(235, 235, 235) : QColor(20, 20, 20));
    // Views that fill themselves with Base get the same ground as those that use Window, so a
    // difference in fill near the edge is not taken for a drawn line.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    return palette;
}

// How much lighter the edge column of `shot` is than the ground just inside it, at mid height.
int edgeContrast(const QImage& shot)
{
    const int y = shot.height() / 2;
    // Starting from 0 and keeping the larger side means the result is never negative, and a line
    // on one side is enough to count.
    int contrast = 0;
    for (const int x : { 0, shot.width() - 1 }) {
        // Three pixels inward from either side: in a shot 300 wide, column 0 is compared with 3
        // and column 299 with 296.
        const int inside = x == 0 ? 3 : shot.width() - 4;
        contrast = std::max(contrast, shot.pixelColor(x, y).lightness() - shot.pixelColor(inside, y).lightness());
    }
    return contrast;
}

TEST(SheetEdge, ASheetShowsItsEdgeInTheDarkOverContentAddedLater)
{
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QWidget sheet;
        sheet.setPalette(appearance(dark));
        sheet.setAutoFillBackground(true);
        // The sheet owns the edge as its parent. New children stack above older ones, so the edge
        // has to bring itself back to the top when the content arrives, or the filled content
        // would hide it.
        new SheetEdge(&sheet);
        // Content that fills the sheet to its very edge, added after the edge.
        auto* layout = new QVBoxLayout(&sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* content = new QWidget;
        content->setAutoFillBackground(true);
        layout->addWidget(content);
        sheet.resize(300, 200);
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        const QImage shot = sheet.grab().toImage();
        if (dark) {
            EXPECT_GE(edgeContrast(shot), 30) << "an edge lighter than the dark ground";
        } else {
            EXPECT_EQ(edgeContrast(shot), 0) << "nothing drawn in a light appearance";
        }
        sheet.resize(360, 240);
        EXPECT_EQ(sheet.findChild<SheetEdge*>()->size(), QSize(360, 240)) << "the edge follows the sheet";
    }
}

// The windows, sheets and boxes that do not derive from the sheet base draw the edge themselves.
class SheetEdgeWindows : public state_testing::AppStateTest { };

// The box `owner` shows, once it shows.
QMessageBox* shownBox(const QWidget* owner)
{
    // Stays null when the wait ends without a visible box; the caller asserts on that.
    QMessageBox* shown = nullptr;
    testing_support::waitUntil([&] {
        // A box with a parent is still its QObject child although it is a window of its own, so
        // the owner's children are searched. Without an owner the box can only be found among the
        // application's top-level widgets.
        const QList<QWidget*> windows = owner ? owner->findChildren<QWidget*>() : QApplication::topLevelWidgets();
        for (QWidget* window : windows)
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                shown = box;
        return shown != nullptr;
    });
    return shown;
}

TEST_F(SheetEdgeWindows, EachHasAnEdgeInTheDark)
{
    testing_support::ScopedDefaults scope;
    // Answers each of the five account callbacks with no value.
    const auto none = [] { return std::optional<QString>(); };
    Bookmark saved;
    saved.id = 1;
    saved.slug = QStringLiteral("saved-1");
    saved.title = QStringLiteral("A saved page");
    // The lambdas capture locals of the test by reference, so they may run only while it does. A
    // null `opened` means the window from `make` is itself what is checked.
    const struct {
        const char* name;
        // The window that is shown first, and owns what is checked.
        std::function<std::unique_ptr<QWidget>()> make;
        // What shows over it to be checked, when not the window itself.
        std::function<QWidget*(QWidget&)> opened;
    } cases[] = {
        { "settings window", [&] { return std::make_unique<SettingsWindowController>(nullptr, SettingsAccountSource { none, none, none, none, none }); }, nullptr },
        { "search sheet", [&] { return std::make_unique<ArticleSearchViewController>(*state); }, nullptr },
        { "remove-bookmark confirmation", [&] { return std::make_unique<BookmarksViewController>(state.get()); },
            [&](QWidget& screen) -> QWidget* {
                // The cast holds because this row's `make` built exactly that type. Removing asks
                // first, and the box that asks is what gets checked.
                static_cast<BookmarksViewController&>(screen).remove(saved);
                return shownBox(&screen);
            } },
        { "about box", [] { return std::make_unique<QWidget>(); },
            [](QWidget&) -> QWidget* {
                ApplicationCommands().performCommand(CommandName::orderFrontStandardAboutPanel);
                return shownBox(nullptr);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> window = c.make();
        window->setPalette(appearance(true));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QPointer<QWidget> checked = c.opened ? c.opened(*window) : window.get();
        ASSERT_TRUE(checked);
        // A window does not take over its parent's palette by default, so a box needs the dark one
        // set on itself.
        checked->setPalette(appearance(true));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(checked));
        EXPECT_GE(edgeContrast(checked->grab().toImage()), 30);
        // Deleted before `window` goes at the end of this turn. A child deleted first leaves its
        // parent's list of children, so the window does not delete it a second time.
        if (checked != window.get())
            delete checked;
    }
}

} // namespace
