/*
 * Maps three command names onto one window, which is held by reference and must outlive this
 * object.
 */
#include "Platform/Widgets/WindowCommands.h"

#include "Support/CommandNames.h"

#include <QAction>
#include <QWidget>

WindowCommands::WindowCommands(QWidget& window)
    : m_window(window)
{
}

bool WindowCommands::respondsToCommand(const QString& command) const
{
    return command == CommandName::performClose || command == CommandName::performMiniaturize
        || command == CommandName::toggleFullScreen;
}

bool WindowCommands::validateCommand(const QString& command, QAction& action)
{
    // Minimising is offered only from a window that is neither minimised nor full screen.
    if (command == CommandName::performMiniaturize)
        return !m_window.isMinimized() && !m_window.isFullScreen();
    // The check mark is read from the window, so it follows changes made elsewhere.
    if (command == CommandName::toggleFullScreen)
        action.setChecked(m_window.isFullScreen());
    return true;
}

// Full screen flips a single state bit, so a maximised window keeps its maximised flag.
void WindowCommands::performCommand(const QString& command)
{
    if (command == CommandName::performClose)
        m_window.close();
    else if (command == CommandName::performMiniaturize)
        m_window.showMinimized();
    else if (command == CommandName::toggleFullScreen)
        m_window.setWindowState(m_window.windowState() ^ Qt::WindowFullScreen);
}
