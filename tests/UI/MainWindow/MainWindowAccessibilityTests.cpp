/*
 * Reads the main window through Qt's accessibility interfaces, as a screen reader would, and
 * checks roles, names, checked states and descriptions. The window has to be opened first, and an
 * article too before the Reader/Web switch or the back button is examined. The switches share one
 * helper that compares a whole segmented control with the expected names.
 */
#include "UI/MainWindow/MainWindowControllerFixture.h"

#include "UI/MainWindow/ArticleBackButton.h"
#include "UI/MainWindow/SegmentedControl.h"
#include "UI/Sidebar/NavigationOutlineView.h"
#include "UI/Sidebar/SidebarViewController.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>

namespace {

using namespace mainwindow_testing;

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A segmented control reads as one named group of radio buttons, the selected one checked.
void expectRadioGroup(SegmentedControl* control, const QString& name, const QStringList& segments, int selected)
{
    // An ASSERT here returns from this helper only; the calling test is marked as failed but
    // carries on.
    ASSERT_TRUE(control);
    QAccessibleInterface* group = accessible(control);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), name);
    QStringList names;
    for (int i = 0; i < control->count(); ++i) {
        QAccessibleInterface* segment = accessible(control->segment(i));
        ASSERT_TRUE(segment);
        EXPECT_EQ(segment->role(), QAccessible::RadioButton) << segment->text(QAccessible::Name).toStdString();
        EXPECT_TRUE(segment->state().checkable);
        EXPECT_EQ(bool(segment->state().checked), i == selected) << segment->text(QAccessible::Name).toStdString();
        // indexOfChild gives -1 for an interface that is not a child, so this checks both the
        // parentage and the order.
        EXPECT_EQ(group->indexOfChild(segment), i) << "the segments are the group's own children";
        names.append(segment->text(QAccessible::Name));
    }
    // Comparing whole lists also catches a missing or an additional segment, which the loop alone
    // would accept.
    EXPECT_EQ(names, segments);
}

TEST_F(MainWindowTest, TheSidebarTheToolbarAndTheViewSwitchesAreNamedAndReadAsWhatTheyAre)
{
    open();
    QAccessibleInterface* sidebar = accessible(window->sidebarViewController()->outlineView());
    EXPECT_EQ(sidebar->role(), QAccessible::Tree);
    EXPECT_EQ(sidebar->text(QAccessible::Name), QStringLiteral("Sidebar"));
    QAccessibleInterface* toolbar = accessible(window->toolbar());
    EXPECT_EQ(toolbar->role(), QAccessible::ToolBar);
    EXPECT_EQ(toolbar->text(QAccessible::Name), QStringLiteral("Toolbar"));

    expectRadioGroup(window->homeTabs(), QStringLiteral("Front page view"),
        {QStringLiteral("Your front page"), QStringLiteral("Latest posts")}, 0);
    // Its action is what a click does.
    QAccessibleActionInterface* latest = accessible(window->homeTabs()->segment(1))->actionInterface();
    ASSERT_TRUE(latest);
    // Pressing through the interface has to change the selection in the app state, not just the
    // look of the segment.
    latest->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(state->selection(), SidebarSelection::latest());

    openArticle(post(7));
    // The selected segment is read from the control itself, so the check holds in whichever mode
    // the article opened.
    expectRadioGroup(window->modeSegmentedControl(), QStringLiteral("View"),
        {QStringLiteral("Reader"), QStringLiteral("Web")}, window->modeSegmentedControl()->selectedSegment());
}

// Descriptions are read out as they stand: a tooltip's markup stays out of them.
TEST_F(MainWindowTest, NoAccessibleDescriptionCarriesMarkup)
{
    open();
    openArticle(post(7));
    ASSERT_TRUE(window->articleBackButton());
    EXPECT_EQ(accessible(window->articleBackButton())->text(QAccessible::Description),
        window->articleBackButton()->accessibleName() + QStringLiteral(" (Ctrl+[)"));
    int described = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        QAccessibleInterface* shown = accessible(widget);
        // Hidden widgets are passed over, since only what is on screen gets read out.
        if (!shown || !widget->isVisible())
            continue;
        const QString description = shown->text(QAccessible::Description);
        described += description.isEmpty() ? 0 : 1;
        EXPECT_FALSE(description.contains(QStringLiteral("<qt>")) || description.contains(QStringLiteral("</")))
            << description.toStdString();
    }
    // Guards the loop against passing for want of anything to check: at least three visible
    // widgets must have had a description.
    EXPECT_GT(described, 2);
}

} // namespace
