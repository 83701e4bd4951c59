#pragma once

#include "App/QuitCoordinator.h"
#include "Platform/BundleInfo.h"
#include "Platform/CommandResponder.h"
#include "Platform/Widgets/ActionRouter.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class MainWindowController;
class QMenuBar;
class SettingsWindowController;
class UpdaterController;

// Launches the application once its object exists and carries the application's own
// commands: Settings, Sign Out and the server settings. Owns the main window, the settings
// window (made on first use) and the update checks; all live until the process ends. Holds the
// application's quit until the keyring has taken a sign-in or sign-out made just before.
// Decides nothing about sign-in: the main window shows the sign-in screen or the full window.
class AppDelegate : public QObject, public CommandResponder {
    Q_OBJECT
public:
    // When the sign-in showcase is brought up to date: some time after launch, and on every
    // activation of the application.
    struct ShowcaseRefresh {
        std::function<QCoro::Task<void>()> refresh;
        std::chrono::milliseconds delayAfterLaunch;
    };
    static ShowcaseRefresh defaultShowcaseRefresh();

    // `bundle`: the packaged information, which says whether the application checks for updates.
    explicit AppDelegate(BundleInfo bundle = BundleInfo::main(), ShowcaseRefresh showcase = defaultShowcaseRefresh(),
        QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence, once the kept session has been read: appearance, update checks,
    // main menu, the startup snapshot, then the main window shown and started; the showcase
    // refreshes 20 seconds later and on every activation of the application.
    void applicationDidFinishLaunching();

    // The application was started again from the launcher: its main window comes to the front,
    // taking the focus with the launcher's `activationToken`.
    void showMainWindow(const QString& activationToken);
    // Opens the settings window, made once and kept, and brings it to the front.
    void showSettings();
    // Forgets the session, announces it and empties the application state.
    void signOut();
    // The settings window on its Developer pane; nothing in production builds.
    void showServerSettings();

    MainWindowController* mainWindowController() const { return m_mainWindowController.get(); }
    SettingsWindowController* settingsWindowController() const { return m_settingsWindowController.get(); }
    UpdaterController* updaterController() const { return m_updaterController.get(); }

    bool respondsToCommand(const QString& command) const override;
    bool validateCommand(const QString& command, QAction& action) override;
    void performCommand(const QString& command) override;

private:
    QCoro::Task<void> launch();
    void buildMainMenu();
    void refreshShowcase() const;

    BundleInfo m_bundle;
    ShowcaseRefresh m_showcase;
    QuitCoordinator m_quitting;
    ActionRouter m_router;
    std::unique_ptr<UpdaterController> m_updaterController;
    // Built before the main window, which then holds it.
    std::unique_ptr<QMenuBar> m_mainMenu;
    std::unique_ptr<MainWindowController> m_mainWindowController;
    std::unique_ptr<SettingsWindowController> m_settingsWindowController;
};
