#include "UI/Settings/ImportExportSettingsController.h"

#include "UI/Subscriptions/ImportExportPane.h"

ImportExportSettingsController::ImportExportSettingsController(QWidget* parent)
    : SettingsPaneController(parent)
{
}

void ImportExportSettingsController::resetSession()
{
    if (m_content)
        m_content->resetSession();
}

void ImportExportSettingsController::loadView()
{
    SettingsPaneController::loadView();
    // Made with the view: the pane talks to the shared client, which a window that never
    // shows this pane has no need of.
    m_content = new ImportExportPane;
    connect(m_content, &ImportExportPane::statusChanged, this, &ImportExportSettingsController::showStatus);
    addSections({ m_content, statusRow() });
}
