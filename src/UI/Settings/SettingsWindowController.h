#pragma once

#include <QHash>
#include <QWidget>

class QLabel;
class QStackedWidget;
class Updater;

// The settings window: the General pane (account and updates) and, outside production
// builds, the Developer pane with the service endpoints. Its panes follow the profile and
// reset on every change of the sign-in.
class SettingsWindowController : public QWidget {
    Q_OBJECT
public:
    // `updater` absent: the application runs without update checks.
    explicit SettingsWindowController(Updater* updater, QWidget* parent = nullptr);

    // Gives the application the stored appearance: system, light or dark.
    static void applyAppearance();

    // Shows the pane "general" or "developer"; an unknown identifier does nothing.
    void selectPane(const QString& identifier);

private:
    QWidget* makeGeneralPane(Updater* updater);
    QWidget* makeDeveloperPane();
    void addPane(const QString& identifier, const QString& title, QWidget* pane);
    void showAccount();

    QStackedWidget* m_panes;
    QHash<QString, int> m_paneIndexes;
    QStringList m_paneTitles;
    QLabel* m_email = nullptr;
    QLabel* m_username = nullptr;
    QLabel* m_name = nullptr;
};
