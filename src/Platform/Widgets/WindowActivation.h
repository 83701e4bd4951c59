#pragma once

#include <QString>

class QWidget;

namespace WindowActivation {

// Brings `window` before the person: shown, out of the minimised state (maximised or full
// screen as it was), raised and given the keyboard. `activationToken` is the launcher's token
// for the request, which a Wayland compositor asks for before it lets a window take the focus.
void bringToFront(QWidget& window, const QString& activationToken = {});

} // namespace WindowActivation
