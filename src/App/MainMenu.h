#pragma once

#include <memory>

class ActionRouter;
class CommandResponder;
class QMenuBar;

// The application's menu bar: the "Quenlark" menu, then "File", "Edit", "View", "Article" and
// "Window". Every item sends a command: most travel the responder chain; "Settings…" and
// "Sign Out" go to the application delegate, "Check for Updates…" to the updater controller.
// Shortcuts work in every window of the application.
class MainMenu {
public:
    // `updater` absent: there is no "Check for Updates…" item.
    static std::unique_ptr<QMenuBar> build(ActionRouter& router, CommandResponder& delegate, CommandResponder* updater);
};
