#pragma once

#include "UI/Settings/SettingsAccountSource.h"
#include "UI/Settings/SettingsPaneController.h"

#include <QCoro/QCoroTask>
#include <QUrl>
#include <optional>

class AccountAvatarBackground;
class BundleInfo;
class QCheckBox;
class QLabel;
class Updater;

// The General pane: the application's name, version and build; the signed-in account with
// "Manage account" (the service's web page) and "Sign Out"; and the update controls, which
// stay disabled when the application was packaged without an updater.
class GeneralSettingsController : public SettingsPaneController {
    Q_OBJECT
public:
    // `updater` absent: no update checks in this build.
    GeneralSettingsController(Updater* updater, SettingsAccountSource account, QWidget* parent = nullptr);

    struct Identity {
        QString title;
        std::optional<QString> subtitle;
    };
    // The card's title and subtitle from the display name and the user name.
    static Identity accountIdentity(const std::optional<QString>& name, const std::optional<QString>& username);
    // The first letters of the first two words, upper-cased.
    static QString initials(const QString& text);
    // The service's account page; the local web application when the API runs on this machine.
    static QUrl webAccountURL(const QUrl& apiBaseURL);
    // "Version 1.2 (345)"; "Development" and "local" stand for what the build does not name.
    static QString versionText(const BundleInfo& bundle);

    void viewWillAppear() override;
    void resetSession() override;

protected:
    void loadView() override;

private:
    QWidget* makeHeader();
    QWidget* makeAccountRow();
    QWidget* makeUpdatesGroup();
    void refreshAccount();
    void manageAccount();
    void signOut();
    void checkNow();
    void loadAvatar(const std::optional<QUrl>& url);
    QCoro::Task<void> fetchAvatar(QUrl url, quint64 generation);

    Updater* m_updater;
    SettingsAccountSource m_account;
    AccountAvatarBackground* m_avatar = nullptr;
    QLabel* m_displayName = nullptr;
    QLabel* m_username = nullptr;
    QLabel* m_email = nullptr;
    QPushButton* m_manageButton = nullptr;
    QPushButton* m_signOutButton = nullptr;
    QLabel* m_keyringProblem = nullptr;
    QCheckBox* m_automatic = nullptr;
    QPushButton* m_checkNow = nullptr;
    std::optional<QUrl> m_avatarURL;
    // Advanced by every new picture: a load whose number is stale changes nothing.
    quint64 m_avatarGeneration = 0;
};
