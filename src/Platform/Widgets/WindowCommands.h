#pragma once

#include "Platform/CommandResponder.h"

class QWidget;

// The commands every window answers: close, minimise and full screen (checked while on).
class WindowCommands final : public CommandResponder {
public:
    explicit WindowCommands(QWidget& window);

    bool respondsToCommand(const QString& command) const override;
    bool validateCommand(const QString& command, QAction& action) override;
    void performCommand(const QString& command) override;

private:
    QWidget& m_window;
};
