#pragma once

#include "Platform/CommandResponder.h"

// The commands the application itself answers: the about box and quitting.
class ApplicationCommands final : public CommandResponder {
public:
    bool respondsToCommand(const QString& command) const override;
    bool validateCommand(const QString& command, QAction& action) override;
    void performCommand(const QString& command) override;

    // The licences of the icon sets and fonts the application carries, each under its set's
    // name; empty when it carries none.
    static QString bundledLicences();

private:
    static void showAboutBox();
};
