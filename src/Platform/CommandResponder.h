#pragma once

#include <QString>

class QAction;

// An object that answers menu commands by name, as a link of the responder chain. The action
// router asks it before every run of a command and whenever a menu holding the command opens.
class CommandResponder {
public:
    virtual ~CommandResponder() = default;

    // Whether this object handles `command` at all; the chain moves on when it does not.
    virtual bool respondsToCommand(const QString& command) const = 0;
    // Whether `command` may run now. May retitle or check `action`, which shows the command.
    virtual bool validateCommand(const QString& command, QAction& action) = 0;
    virtual void performCommand(const QString& command) = 0;
};
