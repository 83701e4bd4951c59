#include "UI/Settings/SettingsWindowController.h"

#include "Auth/AuthStore.h"
#include "Platform/Appearance.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Updater.h"
#include "State/AppState.h"
#include "Support/AppConfig.h"
#include "Support/NotificationNames.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QLabel* settingsLabel(const QString& text = QString())
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

SettingsWindowController::SettingsWindowController(Updater* updater, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_panes(new QStackedWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panes);
    addPane(QStringLiteral("general"), tr("General"), makeGeneralPane(updater));
    if (AppConfig::buildChannel() != AppConfig::BuildChannel::production)
        addPane(QStringLiteral("developer"), tr("Developer"), makeDeveloperPane());
    selectPane(QStringLiteral("general"));
    resize(480, 260);

    NotificationCenter& center = NotificationCenter::shared();
    center.observe(NotificationName::profileChanged, this, [this](QObject*) { showAccount(); });
    center.observe(NotificationName::authStateChanged, this, [this](QObject*) { showAccount(); });
    showAccount();
}

void SettingsWindowController::applyAppearance()
{
    switch (AppConfig::appearance()) {
    case AppConfig::Appearance::light:
        Appearance::shared().setMode(Appearance::Mode::light);
        break;
    case AppConfig::Appearance::dark:
        Appearance::shared().setMode(Appearance::Mode::dark);
        break;
    case AppConfig::Appearance::system:
        Appearance::shared().setMode(Appearance::Mode::system);
        break;
    }
}

void SettingsWindowController::selectPane(const QString& identifier)
{
    const auto found = m_paneIndexes.constFind(identifier);
    if (found == m_paneIndexes.cend())
        return;
    m_panes->setCurrentIndex(*found);
    setWindowTitle(m_paneTitles.at(*found));
}

void SettingsWindowController::addPane(const QString& identifier, const QString& title, QWidget* pane)
{
    m_paneIndexes.insert(identifier, m_panes->addWidget(pane));
    m_paneTitles.append(title);
}

QWidget* SettingsWindowController::makeGeneralPane(Updater* updater)
{
    auto* pane = new QWidget;
    auto* form = new QFormLayout(pane);
    m_email = settingsLabel();
    m_username = settingsLabel();
    m_name = settingsLabel();
    form->addRow(tr("Email"), m_email);
    form->addRow(tr("Username"), m_username);
    form->addRow(tr("Name"), m_name);
    if (updater) {
        auto* automatic = new QCheckBox(tr("Automatically check for updates"));
        automatic->setChecked(updater->automaticallyChecksForUpdates());
        connect(automatic, &QCheckBox::toggled, updater, &Updater::setAutomaticallyChecksForUpdates);
        auto* checkNow = new QPushButton(tr("Check Now"));
        checkNow->setEnabled(updater->canCheckForUpdates());
        connect(checkNow, &QPushButton::clicked, updater, &Updater::checkForUpdates);
        connect(updater, &Updater::canCheckForUpdatesChanged, checkNow, &QPushButton::setEnabled);
        form->addRow(tr("Updates"), automatic);
        form->addRow(QString(), checkNow);
    }
    return pane;
}

QWidget* SettingsWindowController::makeDeveloperPane()
{
    auto* pane = new QWidget;
    auto* form = new QFormLayout(pane);
    form->addRow(tr("API base URL"), settingsLabel(AppConfig::apiBaseURL().toString()));
    form->addRow(tr("Issuer URL"), settingsLabel(AppConfig::issuerURL().toString()));
    return pane;
}

void SettingsWindowController::showAccount()
{
    const AuthStore& auth = AuthStore::shared();
    const auto& profile = AppState::shared().profile();
    m_email->setText(auth.email().value_or(QString()));
    m_username->setText(profile ? profile->username.value_or(QString()) : QString());
    m_name->setText(auth.name().value_or(QString()));
}
