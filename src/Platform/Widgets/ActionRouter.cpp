/*
 * Maps each routed action to a command and looks for its responder only when needed, so the answer
 * follows the focus. Opening a menu and triggering an action both end in dispatch(): the first
 * only asks, the second also performs. The first responder that claims a command decides; if it
 * refuses, the search does not go on to the next one.
 */
#include "Platform/Widgets/ActionRouter.h"

#include "Platform/CommandResponder.h"
#include "Platform/Widgets/ApplicationCommands.h"
#include "Platform/Widgets/EditCommands.h"
#include "Platform/Widgets/WindowCommands.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

// The result tells whether the command is valid, not whether it ran.
bool answerCommand(CommandResponder& responder, const QString& command, QAction& action, bool perform)
{
    const bool valid = responder.validateCommand(command, action);
    if (valid && perform)
        responder.performCommand(command);
    return valid;
}

} // namespace

ActionRouter::ActionRouter(QObject* parent)
    : QObject(parent)
{
}

ActionRouter::~ActionRouter() = default;

void ActionRouter::route(QAction* action, const QString& command)
{
    add(action, Route {command, nullptr});
}

void ActionRouter::route(QAction* action, const QString& command, CommandResponder* target)
{
    add(action, Route {command, target});
}

void ActionRouter::add(QAction* action, Route route)
{
    m_routes.insert(action, std::move(route));
    connect(action, &QAction::triggered, this, [this, action] { trigger(action); });
    // The pointer serves only as a key here, since the action is already being destroyed. Without
    // the removal, a new action at the same address would inherit the old route.
    connect(action, &QObject::destroyed, this, [this, action] { m_routes.remove(action); });
}

void ActionRouter::addApplicationResponder(CommandResponder* responder)
{
    // Kept as a plain pointer that is not removed again, so the responder must outlive its use by
    // the router.
    m_applicationResponders.push_back(responder);
}

void ActionRouter::validateWhenShown(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* action : menu->actions()) {
            // Items without a route keep the enabled state their owner gave them.
            if (m_routes.contains(action))
                action->setEnabled(validate(action));
        }
    });
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        for (QAction* action : menu->actions()) {
            if (m_routes.contains(action))
                action->setEnabled(true);
        }
    });
}

bool ActionRouter::validate(QAction* action)
{
    const auto found = m_routes.constFind(action);
    return found != m_routes.cend() && dispatch(*found, *action, false);
}

void ActionRouter::trigger(QAction* action)
{
    const auto found = m_routes.constFind(action);
    // The route is copied because a command may delete its action or add routes, which would
    // invalidate a reference into the hash while dispatch() still uses it.
    if (found != m_routes.cend())
        dispatch(Route(*found), *action, true);
}

QWidget* ActionRouter::chainStart()
{
    QWidget* window = QApplication::activeWindow();
    QWidget* focus = QApplication::focusWidget();
    // Focus in another window is ignored. With no active window the result is null, and dispatch()
    // goes straight to the application's responders.
    if (focus && focus->window() == window)
        return focus;
    return window;
}

bool ActionRouter::dispatch(const Route& route, QAction& action, bool perform)
{
    const QString& command = route.command;
    // A fixed target is validated directly, without respondsToCommand() and without falling back
    // to the chain.
    if (route.target)
        return answerCommand(*route.target, command, action, perform);

    // The walk ends at the window itself: the parent of a dialog is the window that owns it, whose
    // widgets must not answer for the dialog.
    for (QWidget* widget = chainStart(); widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        auto* responder = dynamic_cast<CommandResponder*>(widget);
        if (responder && responder->respondsToCommand(command))
            return answerCommand(*responder, command, action, perform);
        // Asked after the widget's own responder, so a widget can replace what one of its editing
        // slots would do.
        EditCommands editing(*widget);
        if (editing.respondsToCommand(command))
            return answerCommand(editing, command, action, perform);
        if (widget->isWindow()) {
            WindowCommands window(*widget);
            if (window.respondsToCommand(command))
                return answerCommand(window, command, action, perform);
        }
    }
    for (CommandResponder* responder : m_applicationResponders) {
        if (responder->respondsToCommand(command))
            return answerCommand(*responder, command, action, perform);
    }
    ApplicationCommands application;
    if (application.respondsToCommand(command))
        return answerCommand(application, command, action, perform);
    return false;
}
