#pragma once

#include "State/AppStateFixture.h"
#include "UI/Sidebar/NavigationOutlineView.h"
#include "UI/Sidebar/SidebarCellDelegate.h"
#include "UI/Sidebar/SidebarCellView.h"
#include "UI/Sidebar/SidebarOutlineModel.h"
#include "UI/Sidebar/SidebarViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <memory>

namespace sidebar_testing {

using state_testing::channel;
using state_testing::savedSearch;
using state_testing::settle;

// A shown sidebar over an application state with faked service roles.
class SidebarTest : public state_testing::AppStateTest {
protected:
    ~SidebarTest() override
    {
        closeAlerts();
        sidebar.reset();
    }

    // Loads `channels` and `searches` into the state, then builds and shows the sidebar.
    void showSidebar(std::vector<Channel> channels, std::vector<SavedSearch> searches = {})
    {
        // Failures of work an earlier test left unanswered are reported once it has ended.
        closeAlerts();
        loadNavigation(std::move(channels));
        loadSearches(std::move(searches));
        sidebar = std::make_unique<SidebarViewController>(*state);
        sidebar->resize(260, 700);
        sidebar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
    }

    void loadSearches(std::vector<SavedSearch> searches)
    {
        auto loading = state->loadSavedSearches();
        savedSearchListAnswers.succeed(savedSearchListAnswers.count() - 1, SavedSearchList { std::move(searches) });
        testing_support::await(std::move(loading));
    }

    NavigationOutlineView& outline() const { return *sidebar->outlineView(); }
    const SidebarOutlineModel& model() const { return *static_cast<SidebarOutlineModel*>(outline().model()); }

    // Every row in outline order, as "title" for top-level rows and "  title" under a group.
    std::vector<QString> rowTitles() const
    {
        std::vector<QString> titles;
        for (const auto& root : sidebar->roots()) {
            titles.push_back(root->title());
            for (const auto& child : root->children())
                titles.push_back(QStringLiteral("  ") + child->title());
        }
        return titles;
    }

    // The row titled `title` (top-level or in a group).
    QModelIndex rowTitled(const QString& title) const
    {
        const QModelIndexList found = model().match(model().index(0, 0), Qt::DisplayRole, title, 1,
            Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_FALSE(found.isEmpty()) << title.toStdString();
        return found.value(0);
    }

    const SidebarNode& nodeTitled(const QString& title) const { return *model().node(rowTitled(title)); }

    // The title of the single selected row, or "" when none is.
    QString selectedTitle() const
    {
        const QModelIndexList rows = outline().selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().data().toString() : QString();
    }

    void click(const QString& title, Qt::MouseButton button = Qt::LeftButton)
    {
        const QModelIndex row = rowTitled(title);
        QTest::mouseClick(outline().viewport(), button, {}, outline().visualRect(row).center());
        settle();
    }

    // The cell the row is drawn with, configured for it.
    SidebarCellView& cellOf(const QString& title) const
    {
        auto* cells = static_cast<SidebarCellDelegate*>(outline().itemDelegate());
        return *cells->cell(rowTitled(title));
    }

    // The alert on screen, if any.
    static QMessageBox* shownAlert()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                return box;
        }
        return nullptr;
    }

    // Presses the alert's button titled `title`.
    static void press(QMessageBox& alert, const QString& title)
    {
        for (QAbstractButton* button : alert.buttons()) {
            if (button->text() == title) {
                button->click();
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no button " << title.toStdString();
    }

    static void closeAlerts()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(widget))
                delete widget;
        }
    }

    std::unique_ptr<SidebarViewController> sidebar;
};

} // namespace sidebar_testing
