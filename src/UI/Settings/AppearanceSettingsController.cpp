/*
 * Joins the appearance picker to the stored preference. A click writes the raw value to the
 * defaults and then has it applied; each viewWillAppear() reads the stored value back into the
 * picker.
 */
#include "UI/Settings/AppearanceSettingsController.h"

#include "Platform/UserDefaults.h"
#include "Support/AppConfig.h"
#include "UI/Settings/AppearancePicker.h"
#include "UI/Settings/SettingsSection.h"
#include "UI/Settings/SettingsWindowController.h"


AppearanceSettingsController::AppearanceSettingsController(QWidget* parent)
    : SettingsPaneController(parent)
    , m_picker(new AppearancePicker(AppConfig::appearance(), this))
{
    // A child without a layout would show at the pane's corner, so it stays hidden until
    // loadView() has a place for it.
    m_picker->hide();
}

void AppearanceSettingsController::loadView()
{
    SettingsPaneController::loadView();
    m_picker->setAccessibleName(tr("Appearance"));
    m_picker->onChange = [](AppConfig::Appearance appearance) {
        AppConfig::defaults().setValue(QStringLiteral("appearance"), AppConfig::rawValue(appearance));
        // Takes no argument, so the choice is stored first.
        SettingsWindowController::applyAppearance();
    };
    m_picker->show();
    addSections({new SettingsSection(tr("Appearance"), {SettingsSection::content(tr("Color scheme"), m_picker)},
        tr("Choose a light or dark appearance, or follow your desktop’s settings."))});
}

void AppearanceSettingsController::viewWillAppear()
{
    m_picker->setSelection(AppConfig::appearance());
    m_picker->fitToScreen(screen());
}
