#pragma once

#include "Platform/CommandResponder.h"

// The commands the application itself answers: the about box, quitting, and bringing all of
// its windows to the front.
class ApplicationCommands final : public CommandResponder {
public:
    bool respondsToCommand(const QString& command) const override;
    bool validateCommand(const QString& command, QAction& action) override;
    void performCommand(const QString& command) override;

private:
    static void showAboutBox();
    static void arrangeInFront();
};
