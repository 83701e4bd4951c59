#pragma once

#include "UI/Settings/SettingsAccountSource.h"

#include <QWidget>
#include <vector>

class QActionGroup;
class QStackedWidget;
class QToolBar;
class SettingsPaneController;
class Updater;
enum class AppIcon;

// The settings window: one window, made once and kept, with a toolbar of panes. Every pane is
// created with the window; a pane's view is built the first time it is shown. The window is
// 760 wide and as high as the shown pane asks, within the screen. Every change of the sign-in
// reaches every pane.
class SettingsWindowController : public QWidget {
    Q_OBJECT
public:
    // `updater` absent: the application runs without update checks.
    explicit SettingsWindowController(Updater* updater, QWidget* parent = nullptr);
    // `account`: where the General pane reads the signed-in account.
    SettingsWindowController(Updater* updater, SettingsAccountSource account, QWidget* parent = nullptr);
    ~SettingsWindowController() override;

    // Gives the application the stored appearance: system, light or dark.
    static void applyAppearance();

    // Shows the pane `identifier`; an unknown identifier does nothing.
    void selectPane(const QString& identifier);
    // The identifiers of the panes in toolbar order.
    QStringList paneIdentifiers() const;
    SettingsPaneController* pane(const QString& identifier) const;
    SettingsPaneController* currentPane() const;
    // Fits the window's height to the shown pane, keeping its top edge in place unless the
    // window would then pass the bottom of the screen.
    void resizeToFit();
    // The content height for a pane that wants `wanted` on a screen leaving `available`
    // below the window's chrome: never under 160, and 40 short of the screen unless that
    // leaves less than 320; a taller pane scrolls.
    static int fittedContentHeight(int available, int wanted);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Pane {
        QString identifier;
        QString title;
        SettingsPaneController* controller;
    };

    const Pane* findPane(const QString& identifier) const;
    void addPane(const QString& identifier, const QString& title, AppIcon icon, SettingsPaneController* controller);
    void authChanged();
    void keepOnScreen();

    std::vector<Pane> m_panes;
    QToolBar* m_toolbar;
    QActionGroup* m_paneActions;
    QStackedWidget* m_stack;
};
