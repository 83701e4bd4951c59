#pragma once

#include "Platform/NotificationCenter.h"
#include "State/AppStateFixture.h"
#include "UI/MainWindow/MainWindowController.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QToolBar>
#include <memory>

namespace mainwindow_testing {

using state_testing::channel;
using state_testing::feed;
using state_testing::post;
using state_testing::settle;

// A shown main window over an application state with faked service roles; the test decides
// whether a session is stored and whether the application is active, and answers the window's
// new-post checks itself.
class MainWindowTest : public state_testing::AppStateTest {
protected:
    ~MainWindowTest() override
    {
        closeModals();
        window.reset();
        checkAnswers.cancelPending();
        settle();
    }

    MainWindowController::Environment environment()
    {
        MainWindowController::Environment value;
        value.state = state.get();
        value.hasSession = [this] { return signedIn; };
        value.applicationIsActive = [this] { return active; };
        value.checkForNewPosts = [this](QDateTime, CancellationToken cancellation) {
            checkTokens.push_back(cancellation);
            checkedSelections.push_back(state->selection());
            return checkAnswers.next();
        };
        value.syncNavigation = [this](double minimumInterval, QDateTime) -> QCoro::Task<void> {
            syncIntervals.push_back(minimumInterval);
            co_return;
        };
        value.cachedShowcaseTiles = [] {
            ShowcaseTile tile;
            tile.title = QStringLiteral("A tile");
            return std::vector<ShowcaseTile> {tile};
        };
        return value;
    }

    // Builds and shows the window, then runs `start()` as the application does.
    void open()
    {
        window = std::make_unique<MainWindowController>(environment());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->start();
        settle();
    }

    // Whether the window's command `name` is enabled now; `action` receives its title and mark.
    bool enabled(const QString& name, QAction* action = nullptr)
    {
        QAction scratch;
        scratch.setCheckable(true);
        return window->validateCommand(name, action ? *action : scratch);
    }

    QStringList toolbarItems() const
    {
        QStringList items = window->toolbarDefaultItemIdentifiers();
        return items;
    }

    QString toolbarName() const { return window->toolbar() ? window->toolbar()->objectName() : QString(); }

    // Opens `item` as the list would, from outside the current list.
    void openArticle(const FeedItem& item)
    {
        state->openArticle(item);
        settle();
    }

    // Resizes the window as the person would, and waits for the new size.
    void resizeWindow(QSize size)
    {
        window->resize(size);
        ASSERT_TRUE(testing_support::waitUntil([&] { return window->size() == size; }));
        settle();
    }

    void closeModals()
    {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            delete modal;
        }
        for (QMessageBox* box : window ? window->findChildren<QMessageBox*>() : QList<QMessageBox*>())
            delete box;
    }

    std::unique_ptr<MainWindowController> window;
    bool active = true;
    testing_support::HeldAnswers<void> checkAnswers;
    std::vector<CancellationToken> checkTokens;
    // The state's selection when each check started.
    std::vector<SidebarSelection> checkedSelections;
    std::vector<double> syncIntervals;
};

} // namespace mainwindow_testing
