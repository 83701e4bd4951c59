#pragma once

#include "AppDriving.h"

#include "State/AppState.h"
#include "UI/Articles/ArticleTableView.h"
#include "UI/Articles/ItemListViewController.h"
#include "UI/MainWindow/MainWindowController.h"
#include "UI/Sidebar/NavigationOutlineView.h"
#include "UI/Sidebar/SidebarViewController.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <optional>

// For the application processes of the benchmarks that browse lists as a person does: a click
// on a sidebar row and the mouse wheel down a list.
namespace app_driving {

constexpr int listTimeoutMs = 60000;
constexpr int scrollTimeoutMs = 180000;

// The sidebar row titled `title`, when it is on screen.
inline std::optional<QRect> sidebarRow(MainWindowController& window, const QString& title)
{
    NavigationOutlineView* outline = window.sidebarViewController()->outlineView();
    QAbstractItemModel* model = outline->model();
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, title, 1,
        Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return std::nullopt;
    const QRect row = outline->visualRect(found.front());
    if (row.isEmpty() || !outline->viewport()->rect().contains(row.center()))
        return std::nullopt;
    return row;
}

inline QCoro::Task<bool> clickSidebarRow(MainWindowController& window, QString title)
{
    std::optional<QRect> row;
    if (!co_await until([&] { return (row = sidebarRow(window, title)).has_value(); }, listTimeoutMs))
        co_return false;
    QTest::mouseClick(window.sidebarViewController()->outlineView()->viewport(), Qt::LeftButton, {}, row->center());
    co_return true;
}

// Wheels the article list down a notch a frame until it stands at its end with every page in.
inline QCoro::Task<bool> scrollToEnd(MainWindowController& window)
{
    AppState& state = AppState::shared();
    ArticleTableView* table = window.itemListViewController()->tableView();
    QElapsedTimer clock;
    clock.start();
    int stillAtEnd = 0;
    // At the end for a while, so that a page that was about to be asked for is in too.
    while (stillAtEnd < 30) {
        if (clock.elapsed() > scrollTimeoutMs)
            co_return false;
        QWidget* viewport = table->viewport();
        const QPoint at = viewport->rect().center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        co_await pause(16);
        const QScrollBar* bar = table->verticalScrollBar();
        const bool atEnd = bar->value() == bar->maximum() && !state.hasMore() && !state.isLoadingMore()
            && !state.isLoadingItems();
        stillAtEnd = atEnd ? stillAtEnd + 1 : 0;
    }
    co_return true;
}

// Opens the channel list titled `title` from the sidebar and scrolls it to its end; false when
// it did not load.
inline QCoro::Task<bool> browseChannel(MainWindowController& window, QString title)
{
    AppState& state = AppState::shared();
    if (!co_await clickSidebarRow(window, title))
        co_return false;
    if (!co_await until([&] { return state.selection().as<SidebarSelection::Channel>() && !state.isLoadingItems()
                                  && state.items().size() > 0; }, listTimeoutMs))
        co_return false;
    co_return co_await scrollToEnd(window);
}

} // namespace app_driving
