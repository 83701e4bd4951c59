/*
 * Turns an editing command into a call of the widget's slot of the same name, so a widget with
 * such slots answers without implementing CommandResponder. Whether the command may run is read
 * from the widget's properties.
 */
#include "Platform/Widgets/EditCommands.h"

#include "Support/CommandNames.h"

#include <QMetaObject>
#include <QVariant>
#include <QWidget>

EditCommands::EditCommands(QWidget& widget)
    : m_widget(widget)
{
}

bool EditCommands::respondsToCommand(const QString& command) const
{
    const bool editing = command == CommandName::undo || command == CommandName::redo || command == CommandName::cut
        || command == CommandName::copy || command == CommandName::paste || command == CommandName::selectAll;
    if (!editing)
        return false;
    // A command spelled "copy" is looked up as "copy()", so a slot that requires an argument does
    // not match.
    const QByteArray slot = QMetaObject::normalizedSignature((command + QStringLiteral("()")).toLatin1().constData());
    return m_widget.metaObject()->indexOfSlot(slot.constData()) >= 0;
}

bool EditCommands::validateCommand(const QString& command, QAction&)
{
    const bool changesText = command == CommandName::undo || command == CommandName::redo
        || command == CommandName::cut || command == CommandName::paste;
    // Copying and selecting all stay possible in a read-only widget.
    if (changesText && flag("readOnly", false))
        return false;
    // The fallback of true matters for widgets without the property: QTextEdit has no
    // undoAvailable property, so undo stays enabled there.
    if (command == CommandName::undo)
        return flag("undoAvailable", true);
    if (command == CommandName::redo)
        return flag("redoAvailable", true);
    if (command == CommandName::cut || command == CommandName::copy)
        return flag("hasSelectedText", true);
    return true;
}

void EditCommands::performCommand(const QString& command)
{
    // invokeMethod() takes the bare name, without the parentheses that indexOfSlot() needs.
    QMetaObject::invokeMethod(&m_widget, command.toLatin1().constData());
}

bool EditCommands::flag(const char* name, bool fallback) const
{
    const QVariant value = m_widget.property(name);
    return value.isValid() ? value.toBool() : fallback;
}
