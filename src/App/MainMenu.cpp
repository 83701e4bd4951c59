/*
 * Describes the menu bar as tables of rows and turns each table into a menu whose actions are
 * routed as commands. build() passes the tables to addMenuWithItems(), which creates the actions,
 * sets their shortcuts and registers them with the router, either for a fixed target or for the
 * responder chain. The Window menu differs: besides its one fixed row, it is refilled with the
 * open windows each time it is about to show.
 */
#include "App/MainMenu.h"

#include "Platform/CommandResponder.h"
#include "Platform/Widgets/ActionRouter.h"
#include "Platform/Widgets/WindowActivation.h"
#include "Support/CommandNames.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace {

// One row of a menu; a row without a title is a separator.
struct MenuItem {
    // The tables fill these fields by position, so their order matters; `{}` leaves the title
    // empty and makes a separator.
    QString title;
    QString command;
    // The first is shown in the menu; the others are further keys for the same command.
    QList<QKeySequence> keys = {};
    // Allows a check mark; no state is set here.
    bool checkable = false;
    // Absent: the command travels the responder chain.
    CommandResponder* target = nullptr;
};

// Marks the actions that listOpenWindows() added, so that its next run removes those and leaves
// the fixed rows alone.
const char* const openWindowEntryProperty = "quenlarkWindowEntry";

// Adds one menu to the end of the bar, so the order of the calls in build() is the order of the
// menus. An empty key list leaves an item without a shortcut.
QMenu* addMenuWithItems(QMenuBar* bar, ActionRouter& router, const QString& title, const std::vector<MenuItem>& items)
{
    QMenu* menu = bar->addMenu(title);
    for (const MenuItem& item : items) {
        if (item.title.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.title);
        action->setShortcuts(item.keys);
        // The default context would tie a shortcut to the window holding the menu bar; this one
        // makes it work while another window of the application is active.
        action->setShortcutContext(Qt::ApplicationShortcut);
        action->setCheckable(item.checkable);
        // A row with a target always sends its command there, whatever has the focus.
        if (item.target)
            router.route(action, item.command, item.target);
        else
            router.route(action, item.command);
    }
    // Comes after the loop, once the menu has its actions.
    router.validateWhenShown(menu);
    return menu;
}

// ctrlKey(Qt::Key_N, Qt::ShiftModifier) gives Ctrl+Shift+N; without the second argument it is
// plain Ctrl+N.
QKeySequence ctrlKey(int key, Qt::KeyboardModifiers more = {})
{
    return QKeySequence(QKeyCombination(Qt::ControlModifier | more, Qt::Key(key)));
}

// Appends the application's open windows to the "Window" menu each time it opens; the active
// one is checked and choosing one brings it to the front.
void listOpenWindows(QMenu* menu)
{
    // actions() returns a list of its own, so removing from the menu inside the loop doesn't
    // disturb the iteration.
    for (QAction* action : menu->actions()) {
        if (action->property(openWindowEntryProperty).toBool()) {
            menu->removeAction(action);
            // The menu is cleared of the entry at once, but the object itself lives until control
            // returns to the event loop.
            action->deleteLater();
        }
    }
    int number = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Leaves out hidden and untitled windows, and top-level widgets of other kinds, such as
        // popup menus and tooltips.
        const bool listed = window->isVisible() && !window->windowTitle().isEmpty()
            && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog);
        if (!listed)
            continue;
        // The separator comes only before the first listed window, so none is left dangling when
        // nothing is listed. It carries the mark too, or separators would pile up with each
        // opening.
        if (number++ == 0)
            menu->addSeparator()->setProperty(openWindowEntryProperty, true);
        // Numbered, so that each can be chosen with its digit; an & of the title stays one.
        QString title = window->windowTitle();
        // A second window titled "R&D" becomes "&2 R&&D": the digit is the mnemonic and the title
        // shows a single &. The title is inserted last, so a "%1" inside it stays as it is.
        QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(number).arg(title.replace(u'&', QStringLiteral("&&"))));
        entry->setProperty(openWindowEntryProperty, true);
        entry->setCheckable(true);
        entry->setChecked(window == QApplication::activeWindow());
        // With the window as context object, the connection ends when the window is destroyed, so
        // the captured pointer is never used after that.
        QObject::connect(entry, &QAction::triggered, window, [window] { WindowActivation::bringToFront(*window); });
    }
}

} // namespace

std::unique_ptr<QMenuBar> MainMenu::build(ActionRouter& router, CommandResponder& delegate, CommandResponder* updater)
{
    using namespace CommandName;
    auto bar = std::make_unique<QMenuBar>();

    // Ctrl+R is the key shown for refreshing, with F5 as a second one. Sign Out spells out its
    // empty keys and `false` only to reach the target field.
    addMenuWithItems(bar.get(), router, QApplication::tr("&File"), {
        {QApplication::tr("&Add Feed…"), addFeed, {ctrlKey(Qt::Key_N)}},
        {QApplication::tr("&New Channel…"), newChannel, {ctrlKey(Qt::Key_N, Qt::ShiftModifier)}},
        {},
        {QApplication::tr("&Refresh Feeds"), refresh, {ctrlKey(Qt::Key_R), QKeySequence(Qt::Key_F5)}},
        {},
        {QApplication::tr("Sign &Out"), signOut, {}, false, &delegate},
        {},
        {QApplication::tr("&Close Window"), performClose, {ctrlKey(Qt::Key_W)}},
        {QApplication::tr("&Quit"), terminate, {ctrlKey(Qt::Key_Q)}},
    });
    addMenuWithItems(bar.get(), router, QApplication::tr("&Edit"), {
        {QApplication::tr("&Undo"), undo, {ctrlKey(Qt::Key_Z)}},
        {QApplication::tr("&Redo"), redo, {ctrlKey(Qt::Key_Z, Qt::ShiftModifier)}},
        {},
        {QApplication::tr("Cu&t"), cut, {ctrlKey(Qt::Key_X)}},
        {QApplication::tr("&Copy"), copy, {ctrlKey(Qt::Key_C)}},
        {QApplication::tr("&Paste"), paste, {ctrlKey(Qt::Key_V)}},
        {QApplication::tr("Select &All"), selectAll, {ctrlKey(Qt::Key_A)}},
        {},
        {QApplication::tr("&Search Quenlark…"), search, {ctrlKey(Qt::Key_K), ctrlKey(Qt::Key_F)}},
        {},
        {QApplication::tr("Pr&eferences"), showSettings, {ctrlKey(Qt::Key_Comma)}, false, &delegate},
    });
    // The two reading modes and full screen are checkable, as they stand for a state rather than a
    // single action.
    addMenuWithItems(bar.get(), router, QApplication::tr("&View"), {
        {QApplication::tr("&Reader"), showReaderMode, {ctrlKey(Qt::Key_1)}, true},
        {QApplication::tr("&Web Page"), showWebMode, {ctrlKey(Qt::Key_2)}, true},
        {},
        {QApplication::tr("Toggle &Sidebar"), toggleSidebar, {QKeySequence(Qt::Key_F9)}},
        {},
        {QApplication::tr("&Full Screen"), toggleFullScreen, {QKeySequence(Qt::Key_F11)}, true},
    });
    addMenuWithItems(bar.get(), router, QApplication::tr("&Article"), {
        {QApplication::tr("&Back to Feed"), backToFeed, {ctrlKey(Qt::Key_BracketLeft), QKeySequence(Qt::AltModifier | Qt::Key_Left)}},
        {QApplication::tr("&Highlight Selection"), highlightSelection, {ctrlKey(Qt::Key_H, Qt::ShiftModifier)}},
        {},
        {QApplication::tr("&Listen to This Article"), listenToArticle},
        {QApplication::tr("Pa&use Listening"), pauseListening},
        {},
        {QApplication::tr("&Next Article"), nextArticle, {ctrlKey(Qt::Key_Down)}},
        {QApplication::tr("&Previous Article"), previousArticle, {ctrlKey(Qt::Key_Up)}},
        {},
        {QApplication::tr("&Open in Browser"), openInBrowser, {ctrlKey(Qt::Key_O, Qt::ShiftModifier)}},
        {QApplication::tr("&Copy Link"), copyLink},
        {},
        {QApplication::tr("&Mark All as Read"), markAllRead, {ctrlKey(Qt::Key_K, Qt::ShiftModifier)}},
    });
    QMenu* windows = addMenuWithItems(bar.get(), router, QApplication::tr("&Window"), {
        {QApplication::tr("Mi&nimize"), performMiniaturize, {ctrlKey(Qt::Key_M)}},
    });
    // Runs before the menu appears, so titles, check mark and list are current at each opening.
    QObject::connect(windows, &QMenu::aboutToShow, windows, [windows] { listOpenWindows(windows); });

    // Kept in a variable, unlike the other tables, because its last row depends on whether there
    // is an updater.
    std::vector<MenuItem> help {{QApplication::tr("&About Quenlark"), orderFrontStandardAboutPanel}};
    if (updater)
        help.push_back({QApplication::tr("Check for &Updates…"), checkForUpdates, {}, false, updater});
    addMenuWithItems(bar.get(), router, QApplication::tr("&Help"), help);
    return bar;
}
