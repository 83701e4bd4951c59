#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <vector>

class CommandResponder;
class QAction;
class QMenu;
class QWidget;

// Carries the commands of menu items to whoever answers them, as a responder chain: the focus
// widget of the active window and its parents up to that window (a window also answers the
// standard window commands, a widget with text-editing slots the editing commands), then the
// application's responders, then the application itself (about, quit).
//
// A command is validated right before it runs, so a shortcut never runs a command that its
// responder refuses. The items of a menu are validated whenever it opens and are enabled again
// when it closes, so that their shortcuts keep reaching the router.
class ActionRouter : public QObject {
    Q_OBJECT
public:
    explicit ActionRouter(QObject* parent = nullptr);
    ~ActionRouter() override;

    // `action` sends `command` along the chain.
    void route(QAction* action, const QString& command);
    // `action` sends `command` to `target` alone.
    void route(QAction* action, const QString& command, CommandResponder* target);
    // Asked after the active window's chain, in the order added.
    void addApplicationResponder(CommandResponder* responder);
    // Validates the routed items of `menu` each time it opens.
    void validateWhenShown(QMenu* menu);

    // Whether the command of `action` may run now; false when nobody answers it or the action
    // is not routed. May retitle or check `action`.
    bool validate(QAction* action);

private:
    struct Route {
        QString command;
        CommandResponder* target = nullptr;
    };

    void add(QAction* action, Route route);
    void trigger(QAction* action);
    // Finds the responder of the route and validates it, and runs it when `perform` is set and
    // it is valid. Returns whether it is valid.
    bool dispatch(const Route& route, QAction& action, bool perform);
    static QWidget* chainStart();

    QHash<QAction*, Route> m_routes;
    std::vector<CommandResponder*> m_applicationResponders;
};
