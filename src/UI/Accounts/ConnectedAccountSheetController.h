#pragma once

#include "Networking/ConnectedAccount.h"
#include "Networking/ConnectedAccountCredentials.h"
#include "Networking/OPMLFolderChoice.h"
#include "Networking/OPMLImportPlan.h"
#include "Networking/OPMLPreview.h"
#include "Support/CancellationToken.h"

#include "UI/Foundation/BusyDialog.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class ConnectedAccountsAPI;
class FolderChannelPlanView;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SheetSpinner;
class SubscriptionLabel;
class SubscriptionTextField;

// The sheet that links an account at an outside feed service, finishes the set-up of one
// (where its folders go before syncing starts), or takes new sign-in details after the service
// stopped accepting the saved ones. The password lives only in its field, and only while the
// sheet is shown.
class ConnectedAccountSheetController : public BusyDialog {
    Q_OBJECT
public:
    class Mode {
    public:
        enum class Kind { add, finishSetup, reconnect };

        static Mode add(ConnectedAccountProvider provider) { return Mode(Kind::add, provider, std::nullopt); }
        static Mode finishSetup(const ConnectedAccount& account) { return Mode(Kind::finishSetup, account.provider, account); }
        static Mode reconnect(const ConnectedAccount& account) { return Mode(Kind::reconnect, account.provider, account); }

        Kind kind() const { return m_kind; }
        const std::optional<ConnectedAccountProvider>& provider() const { return m_provider; }
        const std::optional<ConnectedAccount>& account() const { return m_account; }

    private:
        Mode(Kind kind, std::optional<ConnectedAccountProvider> provider, std::optional<ConnectedAccount> account)
            : m_kind(kind), m_provider(provider), m_account(std::move(account))
        {
        }

        Kind m_kind;
        std::optional<ConnectedAccountProvider> m_provider;
        std::optional<ConnectedAccount> m_account;
    };

    enum class Step { credentials, loading, setup };

    // `api` none: the shared client.
    ConnectedAccountSheetController(Mode mode, ConnectedAccountsAPI* api = nullptr, QWidget* parent = nullptr);
    ~ConnectedAccountSheetController() override;

    // Called with every account the service returns.
    std::function<void(const ConnectedAccount&)> onAccountChanged;
    // Called once the sheet has gone, whatever the reason.
    std::function<void()> onDismiss;

    // The sign-in as typed, when it is complete and its server address may receive it.
    std::optional<ConnectedAccountCredentials> enteredCredentials() const;

    Step step() const { return m_step; }
    const OPMLFolderChoices& choices() const { return m_choices; }
    QString titleText() const;
    QString subtitleText() const;
    QString errorText() const;
    QPushButton* primaryButton() const { return m_primaryButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLineEdit* serverField() const;
    QLineEdit* usernameField() const;
    QLineEdit* passwordField() const { return m_passwordField; }
    QWidget* body() const { return m_body; }
    FolderChannelPlanView* planView() const { return m_planView; }

public Q_SLOTS:
    void primaryAction();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showCredentials();
    QWidget* credentialsForm();
    void loadPreview(const ConnectedAccount& account);
    void showSetup(const OPMLPreview& preview);
    void submitCredentials();
    void submitSetup();
    void setHeader(const QString& title, const QString& subtitle, const std::optional<ConnectedAccountProvider>& provider);
    void setBody(const std::vector<QWidget*>& views);
    void setBusy(bool busy);
    void updatePrimaryEnabled(bool retry = false);
    void showError(const QString& message);
    void focusFirstField();
    void fieldsChanged();
    QString serviceName() const;
    CancellationToken replaceTask();

    QCoro::Task<void> runSignIn(ConnectedAccountCredentials credentials, CancellationToken token);
    QCoro::Task<void> runPreview(ConnectedAccount account, CancellationToken token);
    QCoro::Task<void> runSetup(ConnectedAccount account, OPMLImportPlan plan, CancellationToken token);

    Mode m_mode;
    ConnectedAccountsAPI* m_api;
    Step m_step = Step::credentials;
    std::optional<ConnectedAccountProvider> m_provider;
    std::optional<ConnectedAccount> m_account;
    std::optional<OPMLPreview> m_preview;
    OPMLFolderChoices m_choices;
    bool m_retryAvailable = false;
    std::optional<CancellationToken> m_task;

    QLabel* m_headerIcon;
    SubscriptionLabel* m_titleLabel;
    SubscriptionLabel* m_subtitleLabel;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    SubscriptionLabel* m_errorLabel;
    SheetSpinner* m_spinner;
    QPushButton* m_cancelButton;
    QPushButton* m_primaryButton;
    SubscriptionTextField* m_serverField;
    SubscriptionTextField* m_usernameField;
    QLineEdit* m_passwordField;
    FolderChannelPlanView* m_planView = nullptr;
    // The sign-in form, made once: its fields keep what was typed across the steps.
    QWidget* m_credentialsForm = nullptr;
};
