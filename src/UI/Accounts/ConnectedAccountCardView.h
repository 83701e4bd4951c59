#pragma once

#include "Networking/ConnectedAccount.h"

#include <QWidget>
#include <functional>
#include <optional>

class ProgressSpinner;
class QLabel;
class SubscriptionLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One connected account in the Sync Accounts pane: the service and the account's name, its
// status (with a spinner while it syncs), the buttons that act on it, the review of feeds
// removed at the service, and the folders and failed feeds of its subscriptions, each list
// folding open on request. The card holds no service logic: it shows the account it is given
// and reports button presses and changes of its height to its owner.
class ConnectedAccountCardView : public QWidget {
    Q_OBJECT
public:
    enum class Action { reviewApply, reviewKeep, sync, reconnect, finishSetup, disconnect };

    explicit ConnectedAccountCardView(QWidget* parent = nullptr);

    std::function<void(Action, const ConnectedAccount&)> onAction;
    std::function<void()> onLayoutChange;

    // Shows `account`; `busy`: an action of the account is running, so no button works.
    void update(const ConnectedAccount& account, bool busy);
    const std::optional<ConnectedAccount>& account() const { return m_account; }

    QLabel* nameLabel() const { return m_nameLabel; }
    SubscriptionLabel* usernameLabel() const { return m_usernameLabel; }
    QLabel* statusLabel() const { return m_statusLabel; }
    ProgressSpinner* spinner() const { return m_spinner; }
    QPushButton* button(Action action) const;
    QWidget* reviewBanner() const { return m_reviewBanner; }
    QLabel* reviewLabel() const { return m_reviewLabel; }
    QWidget* details() const { return m_details; }
    QLabel* countsLabel() const { return m_countsLabel; }
    QToolButton* foldersToggle() const { return m_foldersToggle; }
    QWidget* foldersView() const { return m_foldersView; }
    QWidget* folderList() const { return m_folderList; }
    QToolButton* failuresToggle() const { return m_failuresToggle; }
    QWidget* failuresBox() const { return m_failuresBox; }
    QWidget* failuresList() const { return m_failuresList; }

public Q_SLOTS:
    void toggleFolders();
    void toggleFailures();

private:
    void report(Action action);
    QWidget* makeReviewBanner();
    void renderFolders(const ConnectedAccount& account);
    void renderFailures(const std::vector<ConnectedAccount::Failure>& failures);
    void layoutChanged();
    static QToolButton* disclosure();
    static void setDisclosureExpanded(QToolButton& button, bool expanded);
    static void setDisclosureTitle(QToolButton& button, const QString& text);

    std::optional<ConnectedAccount> m_account;
    QLabel* m_icon;
    QLabel* m_nameLabel;
    SubscriptionLabel* m_usernameLabel;
    ProgressSpinner* m_spinner;
    QLabel* m_statusLabel;
    QPushButton* m_syncButton;
    QPushButton* m_reconnectButton;
    QPushButton* m_finishButton;
    QPushButton* m_disconnectButton;
    QPushButton* m_removeFeedsButton;
    QPushButton* m_keepFeedsButton;
    QLabel* m_reviewLabel;
    QWidget* m_reviewBanner = nullptr;
    QWidget* m_details;
    QLabel* m_countsLabel;
    QWidget* m_folderList;
    QVBoxLayout* m_folderRows;
    QWidget* m_foldersView = nullptr;
    QToolButton* m_foldersToggle;
    bool m_showsFolders = false;
    QToolButton* m_failuresToggle;
    QWidget* m_failuresList;
    QVBoxLayout* m_failureRows;
    QWidget* m_failuresBox = nullptr;
    bool m_showsFailures = false;
};
