#pragma once

#include "Networking/ConnectedAccountProvider.h"
#include "Networking/ConnectedAccountsList.h"
#include "Support/CancellationToken.h"
#include "UI/Accounts/ConnectedAccountCardView.h"
#include "UI/Accounts/ConnectedAccountSheetController.h"
#include "UI/Settings/SettingsPaneController.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

class ConnectedAccountProviderTile;
class ConnectedAccountsAPI;
class QVBoxLayout;

// The Sync Accounts pane: one card per account linked at an outside feed service, the services
// as tiles to connect, the per-account actions (sync, review of removed feeds, disconnect), and
// a check of the list every 2 seconds while an account syncs or still adds feeds. It asks the
// application to reload its channels whenever syncing may have changed them.
class ConnectedAccountsSettingsController : public SettingsPaneController {
    Q_OBJECT
public:
    using Operation = std::function<QCoro::Task<ConnectedAccount>()>;

    // `api` none: the shared client. `isSignedIn` absent: whether the authentication store
    // holds a session. `reloadChannels` absent: the application state reloads its channels.
    explicit ConnectedAccountsSettingsController(ConnectedAccountsAPI* api = nullptr, std::function<bool()> isSignedIn = {},
        std::function<void()> reloadChannels = {}, QWidget* parent = nullptr);
    ~ConnectedAccountsSettingsController() override;

    void viewWillAppear() override;
    void viewWillDisappear() override;
    void resetSession() override;

    // How long the pane waits between two looks at a syncing account.
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }

    const std::optional<ConnectedAccountsList>& list() const { return m_list; }
    bool loadFailed() const { return m_loadFailed; }
    bool isPolling() const { return m_pollToken.has_value(); }
    bool isBusy(const QString& accountID) const { return m_actionTasks.contains(accountID); }
    // The cards in the order they are shown.
    std::vector<ConnectedAccountCardView*> cards() const;
    ConnectedAccountCardView* card(const QString& accountID) const;
    ConnectedAccountProviderTile* tile(ConnectedAccountProvider provider) const;

    void refresh();
    void perform(ConnectedAccountCardView::Action action, const ConnectedAccount& account);
    void presentSheet(const ConnectedAccountSheetController::Mode& mode);
    void providerChosen(ConnectedAccountProviderTile* tile);
    // Asks first; only "Disconnect" goes on to `disconnect`.
    void confirmDisconnect(const ConnectedAccount& account);
    void disconnect(const ConnectedAccount& account);

protected:
    void loadView() override;

private:
    QWidget* providerGroup(ConnectedAccountProvider::Group group);
    void render();
    void apply(ConnectedAccountsList list);
    void update(const ConnectedAccount& account);
    void updatePolling();
    ConnectedAccountCardView* makeCard();
    void run(const ConnectedAccount& account, bool reloadsChannels, Operation operation);
    void handle(const std::exception& error, const ConnectedAccount& account);
    void stopPolling();

    QCoro::Task<void> load(CancellationToken token);
    QCoro::Task<void> poll(CancellationToken token);
    QCoro::Task<void> runAction(ConnectedAccount account, bool reloadsChannels, Operation operation, CancellationToken token);
    QCoro::Task<void> runDisconnect(ConnectedAccount account, CancellationToken token);

    ConnectedAccountsAPI* m_api;
    std::function<bool()> m_isSignedIn;
    std::function<void()> m_reloadChannels;
    std::optional<ConnectedAccountsList> m_list;
    bool m_loadFailed = false;
    std::optional<CancellationToken> m_loadToken;
    std::optional<CancellationToken> m_pollToken;
    std::map<QString, CancellationToken> m_actionTasks;
    std::chrono::milliseconds m_pollInterval;
    QWidget* m_cards = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    std::map<QString, ConnectedAccountCardView*> m_cardViews;
    QWidget* m_addSection = nullptr;
    std::map<ConnectedAccountProvider::Value, ConnectedAccountProviderTile*> m_tiles;
};
