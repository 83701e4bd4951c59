/*
 * Edits, checks and stores the two service endpoints. The presets just put text in the fields;
 * save() reads that text back, validates it, stores both URLs and signs out locally when either
 * differs from the one in use. Control passes through save() whether it comes from the button or
 * from Return in a field, so its checks hold for both.
 */
#include "UI/Settings/DeveloperSettingsController.h"

#include "State/LocalSignOut.h"
#include "Support/AppConfig.h"
#include "Support/URLPolicy.h"
#include "UI/Settings/SettingsSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

bool isProduction()
{
    return AppConfig::buildChannel() == AppConfig::BuildChannel::production;
}

} // namespace

DeveloperSettingsController::DeveloperSettingsController(QWidget* parent)
    : SettingsPaneController(parent)
    , m_api(new QLineEdit(this))
    , m_issuer(new QLineEdit(this))
{
    // The fields exist from construction, so apiField() and issuerField() can be used before the
    // view loads. They stay hidden until they have a row, which in production they never get.
    m_api->hide();
    m_issuer->hide();
}

void DeveloperSettingsController::loadView()
{
    SettingsPaneController::loadView();
    if (isProduction())
        return;
    m_api->setText(AppConfig::apiBaseURL().toString());
    m_issuer->setText(AppConfig::issuerURL().toString());
    for (QLineEdit* field : {m_api, m_issuer}) {
        field->setFixedWidth(280);
        field->show();
        connect(field, &QLineEdit::returnPressed, this, &DeveloperSettingsController::save);
    }

    auto* presets = new QWidget;
    auto* presetsLayout = new QHBoxLayout(presets);
    presetsLayout->setContentsMargins(0, 0, 0, 0);
    presetsLayout->setSpacing(8);
    presetsLayout->addWidget(button(tr("Build Defaults"), &DeveloperSettingsController::useDefaults));
    presetsLayout->addWidget(button(tr("Local Dev"), &DeveloperSettingsController::useLocal));

    QPushButton* saveButton = button(tr("Save Endpoints"), &DeveloperSettingsController::save);
    saveButton->setDefault(true);
    auto* saveRow = new QWidget;
    saveRow->setFixedWidth(SettingsSection::groupWidth);
    auto* saveLayout = new QHBoxLayout(saveRow);
    saveLayout->setContentsMargins(16, 0, 16, 0);
    saveLayout->setSpacing(12);
    // The status takes all the row beside the button, so that it wraps at that width.
    saveLayout->addWidget(status(), 1);
    saveLayout->addWidget(saveButton, 0, Qt::AlignVCenter);

    addSections({
        new SettingsSection(tr("Endpoints"),
            {
                SettingsSection::row(tr("API base URL"), std::nullopt, m_api),
                SettingsSection::row(tr("AuthKit issuer"), std::nullopt, m_issuer),
                SettingsSection::row(tr("Presets"), std::nullopt, presets),
            },
            tr("The issuer must match the public API’s AUTHKIT_ISSUER_URL. Changing either endpoint signs you out.")),
        saveRow,
    });
}

void DeveloperSettingsController::useDefaults()
{
    m_api->setText(AppConfig::defaultAPIBaseURL());
    m_issuer->setText(AppConfig::defaultIssuerURL());
}

void DeveloperSettingsController::useLocal()
{
    m_api->setText(QStringLiteral("http://localhost:18081"));
    m_issuer->setText(AppConfig::stagingIssuerURL());
}

void DeveloperSettingsController::save()
{
    // Tested here as well as in loadView(), because save() is public and does not need the view.
    if (isProduction())
        return;
    const auto api = URLPolicy::validatedEndpoint(m_api->text());
    const auto issuer = URLPolicy::validatedEndpoint(m_issuer->text());
    // Both must pass before either is stored, so a bad issuer cannot leave a new API URL paired
    // with the old issuer.
    if (!api || !issuer) {
        showStatus(tr("Enter valid HTTPS origins, or HTTP origins on localhost, without paths, credentials, queries, or "
                      "fragments."),
            true);
        return;
    }
    // Compared before the setters run: afterwards the new values would be compared with themselves
    // and no change would be seen.
    const bool changed = *api != AppConfig::apiBaseURL() || *issuer != AppConfig::issuerURL();
    AppConfig::setAPIBaseURL(*api);
    AppConfig::setIssuerURL(*issuer);
    if (!changed) {
        showStatus(tr("Endpoints saved."), false);
        return;
    }
    // Reached only when an endpoint changed; saving the same pair again keeps the session.
    signOutLocally();
    showStatus(tr("Endpoints saved. Sign in again to continue."), false);
}
