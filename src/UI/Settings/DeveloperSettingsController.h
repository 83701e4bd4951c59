#pragma once

#include "UI/Settings/SettingsPaneController.h"

class QLineEdit;

// The Developer pane of local and preview builds: the service's API base URL and sign-in
// issuer, with presets for the build's own endpoints and the local service. Saving endpoints
// that differ from the current ones signs the user out, since the session belongs to the old
// service. In production builds the pane stays empty and saves nothing.
class DeveloperSettingsController : public SettingsPaneController {
    Q_OBJECT
public:
    explicit DeveloperSettingsController(QWidget* parent = nullptr);

    QLineEdit* apiField() const { return m_api; }
    QLineEdit* issuerField() const { return m_issuer; }

    // Fills the fields with the build's endpoints; nothing is stored.
    void useDefaults();
    // Fills the fields with the local service and the staging issuer; nothing is stored.
    void useLocal();
    void save();

protected:
    void loadView() override;

private:
    QLineEdit* m_api;
    QLineEdit* m_issuer;
};
