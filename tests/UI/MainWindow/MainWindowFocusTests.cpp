#include "UI/MainWindow/MainWindowControllerFixture.h"

#include "UI/MainWindow/ContentHostController.h"
#include "UI/Sidebar/NavigationOutlineView.h"
#include "UI/Sidebar/SidebarViewController.h"

#include <QToolBar>

namespace {

using namespace mainwindow_testing;

std::string describe(const QWidget* widget)
{
    if (!widget)
        return "(none)";
    return (QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName()
        + QLatin1Char(' ') + widget->accessibleName())
        .toStdString();
}

// What Tab (or Shift+Tab) reaches from the focused widget, one press at a time, until the focus
// comes back to where it started.
QWidgetList tabRound(QWidget* window, Qt::KeyboardModifiers modifiers)
{
    QWidget* start = QApplication::focusWidget();
    QWidgetList reached;
    for (int press = 0; press < 40; ++press) {
        QTest::keyClick(window, Qt::Key_Tab, modifiers);
        QWidget* focused = QApplication::focusWidget();
        if (focused == start || !focused)
            return reached;
        reached.append(focused);
    }
    ADD_FAILURE() << "Tab never comes back to " << describe(start);
    return reached;
}

// From the sidebar, where the keys rest, Tab goes through the toolbar's controls from left to
// right, each once, then through the panes below and back to the sidebar; Shift+Tab walks the
// same round backwards. The toolbar of another view, built anew, takes the same place.
TEST_F(MainWindowTest, TabFromTheSidebarReachesTheToolbarBeforeThePanes)
{
    struct Case {
        const char* name;
        SidebarSelection selection;
        QStringList controls;
    };
    const std::vector<Case> cases {
        {"front page", SidebarSelection::frontPage(),
            {"sidebar", "addNew", "homeTabs", "search", "filters"}},
        {"highlights", SidebarSelection::highlights(std::nullopt), {"sidebar", "addNew", "search", "filters"}},
    };
    open();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        state->setSelection(test.selection);
        settle();
        QWidget* sidebar = window->sidebarViewController()->outlineView();
        sidebar->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), sidebar);

        const QWidgetList forward = tabRound(window.get(), Qt::NoModifier);
        ASSERT_GT(forward.size(), test.controls.size());
        QToolBar* toolbar = window->toolbar();
        for (qsizetype index = 0; index < test.controls.size(); ++index) {
            QWidget* item = window->toolbarItemView(test.controls[index]);
            ASSERT_TRUE(item) << test.controls[index].toStdString();
            EXPECT_TRUE(forward[index] == item || item->isAncestorOf(forward[index]))
                << "press " << index + 1 << " reached " << describe(forward[index]) << " instead of "
                << test.controls[index].toStdString();
        }
        const QWidgetList panes = forward.mid(test.controls.size());
        for (QWidget* pane : panes) {
            EXPECT_FALSE(toolbar->isAncestorOf(pane)) << describe(pane) << " is reached again after the panes";
            EXPECT_TRUE(window->contentHost()->isAncestorOf(pane)) << describe(pane);
        }

        sidebar->setFocus(Qt::MouseFocusReason);
        QWidgetList backward = tabRound(window.get(), Qt::ShiftModifier);
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, forward);
    }
}

} // namespace
