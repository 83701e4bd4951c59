#pragma once

#include <memory>

class ActionRouter;
class CommandResponder;
class QMenuBar;

// The application's menu bar in the shape Linux desktops use: "File", "Edit", "View",
// "Article", "Window" and "Help", every title and item with a mnemonic. Every item sends a
// command: most travel the responder chain; "Preferences" and "Sign Out" go to the application
// delegate, "Check for Updates…" to the updater controller. Shortcuts work in every window of
// the application.
class MainMenu {
public:
    // `updater` absent: there is no "Check for Updates…" item.
    static std::unique_ptr<QMenuBar> build(ActionRouter& router, CommandResponder& delegate, CommandResponder* updater);
};
