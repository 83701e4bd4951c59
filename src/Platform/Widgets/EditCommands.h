#pragma once

#include "Platform/CommandResponder.h"

class QWidget;

// The text-editing commands (undo, redo, cut, copy, paste, select all) of a widget that offers
// them as slots of the same names, as Qt's line and text editors do.
class EditCommands final : public CommandResponder {
public:
    explicit EditCommands(QWidget& widget);

    bool respondsToCommand(const QString& command) const override;
    bool validateCommand(const QString& command, QAction& action) override;
    void performCommand(const QString& command) override;

private:
    // The widget's Boolean property `name`; `fallback` when it has none.
    bool flag(const char* name, bool fallback) const;

    QWidget& m_widget;
};
