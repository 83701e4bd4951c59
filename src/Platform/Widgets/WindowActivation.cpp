#include "Platform/Widgets/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>

void WindowActivation::bringToFront(QWidget& window, const QString& activationToken)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    // Qt's Wayland plugin hands the compositor the token it finds in the environment when the
    // window asks for the focus.
    const bool tokenTravels = !activationToken.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (tokenTravels)
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    window.activateWindow();
    if (tokenTravels)
        qunsetenv("XDG_ACTIVATION_TOKEN");
}
