#pragma once

#include "UI/Settings/SettingsPaneController.h"

class AppearancePicker;

// The Appearance pane: the colour scheme, following the desktop, light or dark. A choice is
// stored and applied to the whole application at once.
class AppearanceSettingsController : public SettingsPaneController {
    Q_OBJECT
public:
    explicit AppearanceSettingsController(QWidget* parent = nullptr);

    AppearancePicker* picker() const { return m_picker; }

    void viewWillAppear() override;

protected:
    void loadView() override;

private:
    AppearancePicker* m_picker;
};
