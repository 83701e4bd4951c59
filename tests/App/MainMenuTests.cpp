/*
 * Checks the menu bar that MainMenu::build makes: its titles, items, shortcuts and mnemonics, and
 * which responder a command reaches when its key is pressed. Recorders take the places of the
 * delegate, the updater and the main window; they claim a fixed list of commands and note the ones
 * that run. The earlier tests read the bar's actions directly, while the fixture at the end puts
 * the bar into a shown window and sends it key sequences. Opening and closing a menu is imitated
 * by emitting aboutToShow and aboutToHide, so no popup appears.
 */
#include "App/MainMenu.h"
#include "Platform/CommandResponder.h"
#include "Platform/Widgets/ActionRouter.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace {

// Answers every command it is given and notes what ran; refuses those in `refused`.
class Recorder : public CommandResponder {
public:
    explicit Recorder(QStringList commands) : m_commands(std::move(commands)) { }
    // Looks at the fixed list alone, so a command in refused is still claimed here and turned down
    // by validateCommand.
    bool respondsToCommand(const QString& command) const override { return m_commands.contains(command); }
    bool validateCommand(const QString& command, QAction&) override { return !refused.contains(command); }
    void performCommand(const QString& command) override { performed.append(command); }

    // Public so that a test can change the refusals between two key presses.
    QStringList refused;
    // Keeps order and repeats: a key that ran its command twice would leave two entries and fail a
    // comparison with a list of one.
    QStringList performed;

private:
    QStringList m_commands;
};

// The main window's part of the chain.
class WindowRecorder : public QMainWindow, public Recorder {
public:
    explicit WindowRecorder(QStringList commands) : Recorder(std::move(commands)) { }
};

// Each item as "title<TAB>shortcuts", a separator as "—".
QStringList describe(const QMenu* menu)
{
    // An item without shortcuts keeps its tab, as in "Sign &Out\t", and several shortcuts are
    // joined by "; ", as in "&Refresh Feeds\tCtrl+R; F5". PortableText keeps the key names the
    // same in any locale.
    QStringList rows;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            rows.append(QStringLiteral("—"));
        else
            rows.append(action->text() + u'\t' + QKeySequence::listToString(action->shortcuts(), QKeySequence::PortableText));
    }
    return rows;
}

// The title must include its mnemonic mark, "&File" rather than "File". Without a match the result
// is null.
QMenu* menuTitled(QMenuBar& bar, const QString& title)
{
    for (QAction* action : bar.actions()) {
        if (action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// The window recorder claims neither of these, so a test can tell from the performed lists which
// of the two responders ran a command.
const QStringList delegateCommands {QStringLiteral("showSettings"), QStringLiteral("signOut")};

} // namespace

TEST(MainMenu, HoldsTheSixMenusWithTheirItemsAndShortcuts)
{
    // Locals are destroyed in reverse order, so the bar goes first, while the router and the
    // recorders it was built with still exist. Keep the bar declared last.
    ActionRouter router;
    Recorder delegate(delegateCommands);
    Recorder updater({QStringLiteral("checkForUpdates")});
    const auto bar = MainMenu::build(router, delegate, &updater);

    QStringList titles;
    for (const QAction* action : bar->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList {"&File", "&Edit", "&View", "&Article", "&Window", "&Help"}));

    const std::pair<QString, QStringList> menus[] = {
        {"&File", {"&Add Feed…\tCtrl+N", "&New Channel…\tCtrl+Shift+N", "—", "&Refresh Feeds\tCtrl+R; F5", "—",
                      "Sign &Out\t", "—", "&Close Window\tCtrl+W", "&Quit\tCtrl+Q"}},
        {"&Edit", {"&Undo\tCtrl+Z", "&Redo\tCtrl+Shift+Z", "—", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V",
                      "Select &All\tCtrl+A", "—", "&Search Quenlark…\tCtrl+K; Ctrl+F", "—", "Pr&eferences\tCtrl+,"}},
        {"&View", {"&Reader\tCtrl+1", "&Web Page\tCtrl+2", "—", "Toggle &Sidebar\tF9", "—", "&Full Screen\tF11"}},
        {"&Article", {"&Back to Feed\tCtrl+[; Alt+Left", "&Highlight Selection\tCtrl+Shift+H", "—", "&Listen to This Article\t",
                         "Pa&use Listening\t", "—", "&Next Article\tCtrl+Down", "&Previous Article\tCtrl+Up", "—",
                         "&Open in Browser\tCtrl+Shift+O", "&Copy Link\t", "—", "&Mark All as Read\tCtrl+Shift+K"}},
        {"&Window", {"Mi&nimize\tCtrl+M"}},
        {"&Help", {"&About Quenlark\t", "Check for &Updates…\t"}},
    };
    for (const auto& [title, rows] : menus) {
        SCOPED_TRACE(title.toStdString());
        const QMenu* menu = menuTitled(*bar, title);
        // Ends the test here on a missing menu, since describe would dereference the null pointer.
        ASSERT_TRUE(menu);
        EXPECT_EQ(describe(menu), rows);
    }
    // Relies on Full Screen being the last item of the View menu; an item added after it would be
    // the one checked here.
    EXPECT_TRUE(menuTitled(*bar, QStringLiteral("&View"))->actions().last()->isCheckable()) << "Full Screen shows whether it is on";
}

TEST(MainMenu, WithoutUpdaterThereIsNoCheckForUpdatesItem)
{
    ActionRouter router;
    Recorder delegate(delegateCommands);
    const auto bar = MainMenu::build(router, delegate, nullptr);

    EXPECT_EQ(describe(menuTitled(*bar, QStringLiteral("&Help"))), (QStringList {"&About Quenlark\t"}));
}

// Alt and a letter open a menu, the letter alone then chooses its item: every title and item
// has a letter of its own within its menu, the listed windows their number.
TEST(MainMenu, EveryTitleAndItemHasAMnemonicOfItsOwn)
{
    ActionRouter router;
    Recorder delegate(delegateCommands);
    Recorder updater({QStringLiteral("checkForUpdates")});
    const auto bar = MainMenu::build(router, delegate, &updater);
    // A visible window for the Window menu to list; the & in its title shows whether the listing
    // escapes it.
    QWidget open;
    open.setWindowTitle(QStringLiteral("Feeds & Channels"));
    open.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&open));

    const auto checkUnique = [](const QList<QAction*>& actions) {
        std::set<QChar> letters;
        for (const QAction* action : actions) {
            if (action->isSeparator())
                continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
            EXPECT_FALSE(mnemonic.isEmpty()) << action->text().toStdString();
            // A doubled && is a literal ampersand, not a mnemonic mark, so it goes before the
            // search: "&1 Feeds && Channels" gives the letter 1.
            const QString text = QString(action->text()).remove(QStringLiteral("&&"));
            // In "Cu&t" the mark is at index 2 and the letter at 3. With no mark indexOf gives -1,
            // so the first character is taken, and the check above has already reported the item.
            // Lower case makes &S and &s collide.
            const QChar letter = text.at(text.indexOf(u'&') + 1).toLower();
            EXPECT_TRUE(letters.insert(letter).second) << "twice: " << letter.toLatin1() << " in " << action->text().toStdString();
        }
    };
    checkUnique(bar->actions());
    for (QAction* title : bar->actions()) {
        SCOPED_TRACE(title->text().toStdString());
        // The items are read after this signal, so those that its handlers add or change are
        // checked as well.
        Q_EMIT title->menu()->aboutToShow();
        checkUnique(title->menu()->actions());
        Q_EMIT title->menu()->aboutToHide();
    }
    // The open window is listed by number, its own & kept as written.
    QStringList listed;
    // Read after aboutToHide, so the window's entry has to outlast the closing of the menu.
    for (const QAction* action : menuTitled(*bar, QStringLiteral("&Window"))->actions())
        listed.append(action->text());
    EXPECT_TRUE(listed.contains(QStringLiteral("&1 Feeds && Channels"))) << listed.join(u'|').toStdString();
}

// The application's texts that name a key ("Switch to Web (Ctrl+2)", a tooltip's "(Ctrl+K)")
// name one the menus answer.
TEST(MainMenu, EveryKeyATextNamesIsAShortcutOfTheMenus)
{
    ActionRouter router;
    Recorder delegate(delegateCommands);
    const auto bar = MainMenu::build(router, delegate, nullptr);
    std::set<QString> shortcuts;
    for (const QAction* title : bar->actions()) {
        for (const QAction* action : title->menu()->actions()) {
            // An item with two shortcuts adds two entries, so a text may name either one. The
            // first test shows that the item left out without an updater has no shortcut.
            for (const QKeySequence& key : action->shortcuts())
                shortcuts.insert(key.toString(QKeySequence::PortableText));
        }
    }

    // A key inside a string literal: a modifier and a key, or a function key alone.
    static const QRegularExpression named(QStringLiteral(R"(\b((?:(?:Ctrl|Alt|Shift)\+)+(?:[A-Z0-9]\b|[\[\],]|Up|Down|Left|Right|F\d+)|F\d{1,2}\b))"));
    // An escaped quote does not end the literal, so a text with \" inside is read whole. Keys
    // named outside quotes are not looked at.
    static const QRegularExpression literal(QStringLiteral(R"re("(?:[^"\\]|\\.)*")re"));
    int found = 0;
    // Headers are not read, so a key named in one goes unchecked.
    QDirIterator sources(QStringLiteral(QUENLARK_SOURCE_DIR), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        const QString path = sources.next();
        if (path.endsWith(QStringLiteral("/App/MainMenu.cpp")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(file.readAll());
        for (auto text = literal.globalMatch(source); text.hasNext();) {
            const QString inLiteral = text.next().captured();
            for (auto key = named.globalMatch(inLiteral); key.hasNext();) {
                // "Switch to Web (Ctrl+2)" yields "Ctrl+2". The lookup compares strings, so a text
                // must order its modifiers as PortableText does: "Ctrl+Shift+K" is found,
                // "Shift+Ctrl+K" is not.
                const QString name = key.next().captured(1);
                ++found;
                EXPECT_TRUE(shortcuts.contains(name)) << name.toStdString() << " in " << path.toStdString();
            }
        }
    }
    // With no matches the loops would pass without having checked a key, for instance after a
    // change to the patterns or the directory.
    EXPECT_GT(found, 5) << "the texts that name keys were not found";
}

// A shown, active main window that answers the main window's commands, with the menu bar.
class MainMenuShortcutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setMenuBar takes ownership of the bar, hence the release.
        window.setMenuBar(MainMenu::build(router, delegate, nullptr).release());
        window.show();
        window.activateWindow();
        // Shortcuts fire only in an active window, and activation arrives asynchronously. A
        // failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Members are destroyed in reverse order: the window and the bar it owns go before the
    // delegate and the router.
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
        // The further keys Linux users press for the same commands.
        {QKeySequence(QStringLiteral("F5")), QStringLiteral("refresh")},
        {QKeySequence(QStringLiteral("Ctrl+F")), QStringLiteral("search")},
        {QKeySequence(QStringLiteral("Alt+Left")), QStringLiteral("backToFeed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        // The window is shared by all cases, so the previous command has to be removed before the
        // next key.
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

    // The refused search and markAllRead must not fall through to the delegate either, so its list
    // holds the settings command alone.
    EXPECT_EQ(delegate.performed, QStringList {QStringLiteral("showSettings")});
    EXPECT_TRUE(window.performed.isEmpty());

    // An opened menu shows the refusals; closed again, its items stay reachable by shortcut.
    QMenu* file = menuTitled(*window.menuBar(), QStringLiteral("&File"));
    Q_EMIT file->aboutToShow();
    QStringList enabled;
    // Add Feed, New Channel and Refresh Feeds drop out because the window refuses their commands;
    // Sign Out stays, as the delegate refuses nothing.
    for (const QAction* action : file->actions()) {
        if (!action->isSeparator() && action->isEnabled())
            enabled.append(action->text());
    }
    EXPECT_EQ(enabled, (QStringList {QStringLiteral("Sign &Out"), QStringLiteral("&Close Window"), QStringLiteral("&Quit")}));
    // A disabled QAction ignores its shortcut. The refusals are cleared after this signal and the
    // menu is not opened again, so Ctrl+R works below only if closing the menu enabled the item
    // again.
    Q_EMIT file->aboutToHide();
    window.refused.clear();
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_EQ(window.performed, QStringList {QStringLiteral("refresh")});
}
