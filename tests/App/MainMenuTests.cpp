#include "App/MainMenu.h"
#include "Platform/CommandResponder.h"
#include "Platform/Widgets/ActionRouter.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Answers every command it is given and notes what ran; refuses those in `refused`.
class Recorder : public CommandResponder {
public:
    explicit Recorder(QStringList commands) : m_commands(std::move(commands)) { }
    bool respondsToCommand(const QString& command) const override { return m_commands.contains(command); }
    bool validateCommand(const QString& command, QAction&) override { return !refused.contains(command); }
    void performCommand(const QString& command) override { performed.append(command); }

    QStringList refused;
    QStringList performed;

private:
    QStringList m_commands;
};

// The main window's part of the chain.
class WindowRecorder : public QMainWindow, public Recorder {
public:
    explicit WindowRecorder(QStringList commands) : Recorder(std::move(commands)) { }
};

// Each item as "title<TAB>shortcut", a separator as "—".
QStringList describe(const QMenu* menu)
{
    QStringList rows;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            rows.append(QStringLiteral("—"));
        else
            rows.append(action->text() + u'\t' + action->shortcut().toString(QKeySequence::PortableText));
    }
    return rows;
}

QMenu* menuTitled(QMenuBar& bar, const QString& title)
{
    for (QAction* action : bar.actions()) {
        if (action->text() == title)
            return action->menu();
    }
    return nullptr;
}

const QStringList delegateCommands {QStringLiteral("showSettings"), QStringLiteral("signOut")};

} // namespace

TEST(MainMenu, HoldsTheSixMenusWithTheirItemsAndShortcuts)
{
    ActionRouter router;
    Recorder delegate(delegateCommands);
    Recorder updater({QStringLiteral("checkForUpdates")});
    const auto bar = MainMenu::build(router, delegate, &updater);

    QStringList titles;
    for (const QAction* action : bar->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList {"Quenlark", "File", "Edit", "View", "Article", "Window"}));

    const std::pair<QString, QStringList> menus[] = {
        {"Quenlark", {"About Quenlark\t", "Check for Updates…\t", "—", "Settings…\tCtrl+,", "—", "Sign Out\t", "—", "Quit Quenlark\tCtrl+Q"}},
        {"File", {"Add Feed…\tCtrl+N", "New Channel…\tCtrl+Shift+N", "—", "Refresh Feeds\tCtrl+R", "—", "Close Window\tCtrl+W"}},
        {"Edit", {"Undo\tCtrl+Z", "Redo\tCtrl+Shift+Z", "—", "Cut\tCtrl+X", "Copy\tCtrl+C", "Paste\tCtrl+V",
                     "Select All\tCtrl+A", "—", "Search Quenlark…\tCtrl+K"}},
        {"View", {"Reader\tCtrl+1", "Web Page\tCtrl+2", "—", "Toggle Sidebar\tF9", "—", "Enter Full Screen\tF11"}},
        {"Article", {"Back to Feed\tCtrl+[", "Highlight Selection\tCtrl+Shift+H", "—", "Listen to This Article\t",
                        "Pause Listening\t", "—", "Next Article\tCtrl+Down", "Previous Article\tCtrl+Up", "—",
                        "Open in Browser\tCtrl+Shift+O", "Copy Link\t", "—", "Mark All as Read\tCtrl+Shift+K"}},
        {"Window", {"Minimize\tCtrl+M", "Zoom\t", "—", "Bring All to Front\t"}},
    };
    for (const auto& [title, rows] : menus) {
        SCOPED_TRACE(title.toStdString());
        const QMenu* menu = menuTitled(*bar, title);
        ASSERT_TRUE(menu);
        EXPECT_EQ(describe(menu), rows);
    }
}

TEST(MainMenu, WithoutUpdaterThereIsNoCheckForUpdatesItem)
{
    ActionRouter router;
    Recorder delegate(delegateCommands);
    const auto bar = MainMenu::build(router, delegate, nullptr);

    EXPECT_EQ(describe(menuTitled(*bar, QStringLiteral("Quenlark"))),
        (QStringList {"About Quenlark\t", "—", "Settings…\tCtrl+,", "—", "Sign Out\t", "—", "Quit Quenlark\tCtrl+Q"}));
}

// A shown, active main window that answers the main window's commands, with the menu bar.
class MainMenuShortcutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setMenuBar(MainMenu::build(router, delegate, nullptr).release());
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    ActionRouter router;
    Recorder delegate {delegateCommands};
    WindowRecorder window {{"addFeed", "newChannel", "refresh", "search", "showReaderMode", "showWebMode",
        "toggleSidebar", "backToFeed", "highlightSelection", "nextArticle", "previousArticle", "openInBrowser",
        "markAllRead"}};
};

TEST_F(MainMenuShortcutTest, ShortcutsSendTheirCommandsWithTheMenusClosed)
{
    const struct {
        QKeySequence keys;
        QString command;
    } cases[] = {
        {QKeySequence(QStringLiteral("Ctrl+K")), QStringLiteral("search")},
        {QKeySequence(QStringLiteral("Ctrl+Shift+K")), QStringLiteral("markAllRead")},
        {QKeySequence(QStringLiteral("Ctrl+Shift+H")), QStringLiteral("highlightSelection")},
        {QKeySequence(QStringLiteral("Ctrl+Down")), QStringLiteral("nextArticle")},
        {QKeySequence(QStringLiteral("Ctrl+Up")), QStringLiteral("previousArticle")},
        {QKeySequence(QStringLiteral("Ctrl+N")), QStringLiteral("addFeed")},
        {QKeySequence(QStringLiteral("Ctrl+Shift+N")), QStringLiteral("newChannel")},
        {QKeySequence(QStringLiteral("Ctrl+2")), QStringLiteral("showWebMode")},
        {QKeySequence(QStringLiteral("F9")), QStringLiteral("toggleSidebar")},
        {QKeySequence(QStringLiteral("Ctrl+[")), QStringLiteral("backToFeed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        window.performed.clear();
        QTest::keySequence(&window, c.keys);
        EXPECT_EQ(window.performed, QStringList {c.command});
    }
}

TEST_F(MainMenuShortcutTest, SettingsOpenWhateverTheWindowShowsAndRefusedCommandsDoNotRun)
{
    // As on the sign-in screen, the window refuses every command of its own.
    window.refused = {"addFeed", "newChannel", "refresh", "search", "markAllRead"};
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+,")));
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+K")));
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+Shift+K")));

    EXPECT_EQ(delegate.performed, QStringList {QStringLiteral("showSettings")});
    EXPECT_TRUE(window.performed.isEmpty());

    // An opened menu shows the refusals; closed again, its items stay reachable by shortcut.
    QMenu* file = menuTitled(*window.menuBar(), QStringLiteral("File"));
    Q_EMIT file->aboutToShow();
    QStringList enabled;
    for (const QAction* action : file->actions()) {
        if (!action->isSeparator() && action->isEnabled())
            enabled.append(action->text());
    }
    EXPECT_EQ(enabled, QStringList {QStringLiteral("Close Window")});
    Q_EMIT file->aboutToHide();
    window.refused.clear();
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_EQ(window.performed, QStringList {QStringLiteral("refresh")});
}
