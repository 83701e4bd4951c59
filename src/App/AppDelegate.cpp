/*
 * Drives the application from launch to its own commands. The launch is a coroutine that waits for
 * the stored session and then builds updater, menu and main window in that order, since each is
 * handed to the next. Settings and sign-out arrive as command names through performCommand(), or
 * by direct call. The settings window is made on first use, and the showcase refresh runs from a
 * timer and from application activation.
 */
#include "App/AppDelegate.h"

#include "App/MainMenu.h"
#include "Auth/AuthStore.h"
#include "Platform/Widgets/UpdaterController.h"
#include "Platform/Widgets/WindowActivation.h"
#include "State/AppState.h"
#include "State/LocalSignOut.h"
#include "Support/AppConfig.h"
#include "Support/CommandNames.h"
#include "UI/MainWindow/MainWindowController.h"
#include "UI/Settings/SettingsWindowController.h"
#include "UI/SignIn/SignInShowcase.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

AppDelegate::ShowcaseRefresh AppDelegate::defaultShowcaseRefresh()
{
    return {&SignInShowcase::refreshIfStale, std::chrono::seconds(20)};
}

// The quit coordinator installs an event filter on the application object, so that object must
// exist before this one. Its bound of five seconds limits how long a quit is held.
AppDelegate::AppDelegate(BundleInfo bundle, ShowcaseRefresh showcase, QObject* parent)
    : QObject(parent)
    , m_bundle(std::move(bundle))
    , m_showcase(std::move(showcase))
    , m_quitting(AuthStore::shared(), std::chrono::seconds(5))
{
}

// Defined here, where the types held by unique_ptr are complete. Members go in reverse order, so
// the settings window is destroyed before the updater it was given.
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    // Returns as soon as launch() first suspends; the coroutine carries on without its task being
    // kept.
    launch();
}

QCoro::Task<void> AppDelegate::launch()
{
    // The window opens signed in or out as the keyring says; it answers without blocking.
    QPointer<AppDelegate> self(this);
    // The delegate may be destroyed during this wait, so `self` is tested before any member is
    // touched. Nothing suspends after this point, so one test is enough.
    co_await AuthStore::shared().whenRestored();
    if (!self)
        co_return;
    SettingsWindowController::applyAppearance();
    // May leave the pointer null, in which case the menu gets no update item and the settings
    // window a null updater.
    m_updaterController = UpdaterController::createIfConfigured(m_bundle);
    buildMainMenu();
    AppState::shared().restoreStartupCache();

    MainWindowController::Environment environment;
    environment.showServerSettings = [this] { showServerSettings(); };
    m_mainWindowController = std::make_unique<MainWindowController>(std::move(environment));
    // Hands the menu bar over to the window and leaves m_mainMenu null, so it has a single owner.
    m_mainWindowController->setMenuBar(m_mainMenu.release());
    m_mainWindowController->show();
    m_mainWindowController->raise();
    m_mainWindowController->activateWindow();
    m_mainWindowController->start();

    QTimer::singleShot(m_showcase.delayAfterLaunch, this, &AppDelegate::refreshShowcase);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            refreshShowcase();
    });
}

void AppDelegate::refreshShowcase() const
{
    // Left to run on its own: it never fails and waits on the network without holding up the
    // interface.
    m_showcase.refresh();
}

void AppDelegate::buildMainMenu()
{
    m_mainMenu = MainMenu::build(m_router, *this, m_updaterController.get());
}

void AppDelegate::showMainWindow(const QString& activationToken)
{
    // Before the launch has made the window, it is about to open in front anyway.
    if (m_mainWindowController)
        WindowActivation::bringToFront(*m_mainWindowController, activationToken);
}

void AppDelegate::showSettings()
{
    if (!m_settingsWindowController) {
        Updater* updater = m_updaterController ? &m_updaterController->updater() : nullptr;
        m_settingsWindowController = std::make_unique<SettingsWindowController>(updater);
    }
    m_settingsWindowController->show();
    m_settingsWindowController->raise();
    m_settingsWindowController->activateWindow();
    // The General pane shows the account as the service last described it.
    if (AuthStore::shared().isSignedIn())
        AppState::shared().loadProfile();
}

void AppDelegate::signOut()
{
    signOutLocally();
}

void AppDelegate::showServerSettings()
{
    // Tested before showSettings(), so that production builds don't open the window at all.
    if (AppConfig::buildChannel() == AppConfig::BuildChannel::production)
        return;
    showSettings();
    // showSettings() has made the window by now, so the pointer is not null.
    m_settingsWindowController->selectPane(QStringLiteral("developer"));
}

bool AppDelegate::respondsToCommand(const QString& command) const
{
    // Keep this list in step with performCommand(), which silently ignores other names.
    return command == CommandName::showSettings || command == CommandName::signOut;
}

bool AppDelegate::validateCommand(const QString&, QAction&)
{
    return true;
}

void AppDelegate::performCommand(const QString& command)
{
    if (command == CommandName::showSettings)
        showSettings();
    else if (command == CommandName::signOut)
        signOut();
}
