#pragma once

#include "UI/Settings/SettingsPaneController.h"

class ImportExportPane;

// The Import & Export pane: OPML in from another feed reader, and out to a file.
class ImportExportSettingsController : public SettingsPaneController {
    Q_OBJECT
public:
    explicit ImportExportSettingsController(QWidget* parent = nullptr);

    ImportExportPane* content() const { return m_content; }

    void resetSession() override;

protected:
    void loadView() override;

private:
    ImportExportPane* m_content = nullptr;
};
