/*
 * Shows linked feed-service accounts as cards above two groups of provider tiles, all drawn from
 * one list, m_list. A list fetched by load() or poll() goes to apply(), which compares it with the
 * old one, stores it, calls render() and decides on a channel reload and on polling. Answers to
 * account actions join that path through update() or an edited copy of the list. m_actionTasks
 * records which accounts have a request under way. After each wait the coroutines check a QPointer
 * and their CancellationToken before touching members, so cancelling the token is enough to drop
 * an answer.
 */
#include "UI/Accounts/ConnectedAccountsSettingsController.h"

#include "Auth/AuthStore.h"
#include "Networking/APIClient.h"
#include "Networking/APIError.h"
#include "Networking/ConnectedAccountError.h"
#include "Networking/ConnectedAccountsAPI.h"
#include "State/AppState.h"
#include "Support/DetachedTask.h"
#include "UI/Accounts/ConnectedAccountProviderTile.h"
#include "UI/Foundation/SheetAlert.h"
#include "UI/Settings/SettingsLabels.h"
#include "UI/Settings/SettingsSection.h"
#include "UI/Subscriptions/SheetViewController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_map>

namespace {
using namespace std::chrono_literals;

// Equals two tiles and the gap between them: 250 + 8 + 250 = 508. Change it together with
// accountsTileWidth or the grid's horizontal spacing, or the description will no longer line up
// with the tiles.
constexpr int accountsTextWidth = 508;
constexpr int accountsTileWidth = 250;

// Whether the account was doing work: syncing, or still adding feeds.
bool isDoingWork(const ConnectedAccount& account)
{
    // Pending feeds count as work even when syncing is false, so an account with syncing off and 3
    // feeds pending is still busy. apply() looks for the change from busy to idle.
    return account.syncing || account.counts.pending > 0;
}
} // namespace

// Builds no widgets. The card layout and the tiles exist only after loadView(), so code that can
// run earlier checks isViewLoaded() or m_cardLayout first, and card() and tile() return null until
// then.
ConnectedAccountsSettingsController::ConnectedAccountsSettingsController(ConnectedAccountsAPI* api,
    std::function<bool()> isSignedIn, std::function<void()> reloadChannels, QWidget* parent)
    : SettingsPaneController(parent)
    , m_api(api ? api : &APIClient::shared())
    , m_isSignedIn(isSignedIn ? std::move(isSignedIn) : [] { return AuthStore::shared().session().has_value(); })
    , m_reloadChannels(reloadChannels ? std::move(reloadChannels) : [] { detach(AppState::shared().loadChannels()); })
    , m_pollInterval(2s)
{
}

ConnectedAccountsSettingsController::~ConnectedAccountsSettingsController()
{
    // Coroutines may still be waiting and outlive this object. Their QPointer is cleared only in a
    // base class destructor, so the cancelled token is what stops one that resumes while this
    // destructor is still running.
    if (m_loadToken)
        m_loadToken->cancel();
    stopPolling();
    for (const auto& [id, token] : m_actionTasks)
        token.cancel();
}

void ConnectedAccountsSettingsController::loadView()
{
    SettingsPaneController::loadView();
    m_cards = new QWidget;
    m_cardLayout = new QVBoxLayout(m_cards);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(16);

    // The 30 minutes is wording for the user; no code here sets that schedule, so a change to it
    // means editing this text too.
    m_addSection = new SettingsSection(std::nullopt,
        { providerGroup(ConnectedAccountProvider::Group::web), providerGroup(ConnectedAccountProvider::Group::selfHosted) },
        tr("Each folder on the service becomes a Quenlark channel, and feeds outside folders go to a channel named after "
           "the service. Quenlark checks the account every 30 minutes, or when you choose Sync Now: new subscriptions "
           "and folders are added, and feeds you unsubscribe from are removed only if syncing added them. Changes you "
           "make in Quenlark stay in Quenlark. Disconnecting stops syncing and keeps your channels and feeds."));


    addSections({ m_cards, m_addSection, statusRow() });
    // Gives the new tiles their first state and shows any list that arrived before the view was
    // loaded, since render() returns early until then.
    render();
}

// Builds the title, the description and a two-column grid of tiles for one group, and registers
// the tiles in m_tiles so that render() can set their state later.
QWidget* ConnectedAccountsSettingsController::providerGroup(ConnectedAccountProvider::Group group)
{
    const bool web = group == ConnectedAccountProvider::Group::web;
    QLabel* title = SettingsLabels::plain(web ? tr("Web") : tr("Self-hosted"));
    SettingsLabels::makeSemibold(*title);
    QLabel* description = SettingsLabels::secondary(web ? tr("Web accounts sync your feeds across all your devices.")
                                                        : tr("Self-hosted accounts sync your feeds across all your devices."));
    SettingsLabels::makeSmall(*description);
    description->setWordWrap(true);
    description->setMaximumWidth(accountsTextWidth);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int index = 0;
    for (const ConnectedAccountProvider provider : ConnectedAccountProvider::providers(group)) {
        auto* tile = new ConnectedAccountProviderTile(provider);
        tile->setFixedWidth(accountsTileWidth);
        connect(tile, &ConnectedAccountProviderTile::clicked, this, [this, tile] { providerChosen(tile); });
        m_tiles.insert_or_assign(provider.value(), tile);
        // Fills the grid row by row: index 3 lands in row 3 / 2 = 1, column 3 % 2 = 1.
        grid->addWidget(tile, index / 2, index % 2);
        ++index;
    }
    // Column 2 holds no tile. It takes up the spare width, which keeps the fixed-width tiles
    // together on the left.
    grid->setColumnStretch(2, 1);

    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(4);
    column->addWidget(title);
    column->addWidget(description);
    column->addSpacing(6);
    column->addLayout(grid);
    return view;
}

// Reads the layout rather than m_cardViews, because the map is sorted by account ID while the
// layout holds the display order.
std::vector<ConnectedAccountCardView*> ConnectedAccountsSettingsController::cards() const
{
    std::vector<ConnectedAccountCardView*> shown;
    if (!m_cardLayout)
        return shown;
    for (int i = 0; i < m_cardLayout->count(); ++i)
        if (auto* card = qobject_cast<ConnectedAccountCardView*>(m_cardLayout->itemAt(i)->widget()))
            shown.push_back(card);
    return shown;
}

ConnectedAccountCardView* ConnectedAccountsSettingsController::card(const QString& accountID) const
{
    const auto found = m_cardViews.find(accountID);
    return found == m_cardViews.end() ? nullptr : found->second;
}

ConnectedAccountProviderTile* ConnectedAccountsSettingsController::tile(ConnectedAccountProvider provider) const
{
    const auto found = m_tiles.find(provider.value());
    return found == m_tiles.end() ? nullptr : found->second;
}

// Brings cards and tiles in line with m_list, the sign-in state and m_actionTasks. Cards are
// reused by account ID, so a poll does not rebuild them. Whoever changes one of those three has to
// call this afterwards for the change to show.
void ConnectedAccountsSettingsController::render()
{
    if (!isViewLoaded())
        return;
    const bool signedIn = m_isSignedIn();
    const std::vector<ConnectedAccount> none;
    // When signed out, the empty list is used even if m_list still has accounts, so their cards
    // are removed below.
    const std::vector<ConnectedAccount>& accounts = signedIn && m_list ? m_list->accounts : none;

    for (auto it = m_cardViews.begin(); it != m_cardViews.end();) {
        const bool shown = std::any_of(accounts.begin(), accounts.end(), [&](const ConnectedAccount& account) { return account.id == it->first; });
        if (shown) {
            ++it;
            continue;
        }
        m_cardLayout->removeWidget(it->second);
        // Deletion waits for the event loop, so a card whose own callback is still on the call
        // stack is not destroyed under it. The map entry goes at once, and a returning account
        // gets a new card.
        it->second->deleteLater();
        it = m_cardViews.erase(it);
    }
    for (int i = 0; i < static_cast<int>(accounts.size()); ++i) {
        const ConnectedAccount& account = accounts[i];
        // A reference into the map: a new ID creates a null entry, and assigning the result of
        // makeCard() stores the card there.
        ConnectedAccountCardView*& card = m_cardViews[account.id];
        if (!card)
            card = makeCard();
        const int at = m_cardLayout->indexOf(card);
        // Moves only cards that are out of place. Going from A, B to B, A, step 0 finds B at 1 and
        // reinserts it at 0; step 1 then finds A already at 1.
        if (at != i) {
            if (at >= 0)
                m_cardLayout->removeWidget(card);
            // The minimum matters if an ID is listed twice. For A, A, step 1 takes the single card
            // out of position 0, leaving a count of 0, so the card goes back at min(1, 0) = 0
            // instead of past the end.
            m_cardLayout->insertWidget(std::min(i, m_cardLayout->count()), card);
            card->show();
        }
        card->update(account, m_actionTasks.contains(account.id));
    }
    m_cards->setVisible(!accounts.empty());

    using Tile = ConnectedAccountProviderTile;
    for (const auto& [value, tile] : m_tiles) {
        const ConnectedAccountProvider provider(value);
        // The first account of a provider in list order decides its tile if there are several.
        const auto match = std::find_if(accounts.begin(), accounts.end(),
            [&](const ConnectedAccount& account) { return account.provider == provider; });
        // The order of these cases matters. Being signed out outranks everything, and a linked
        // account outranks Connect. Without a list nothing can be said about a provider, so its
        // tile reads Unavailable after a failed load and Loading until then.
        if (!signedIn)
            tile->setAvailability(Tile::Unavailable { tr("Sign in to connect") });
        else if (match != accounts.end())
            tile->setAvailability(match->status == ConnectedAccountStatus::setup ? Tile::Availability(Tile::FinishSetup {}) : Tile::Connected {});
        else if (m_list)
            tile->setAvailability(Tile::Connect {});
        else
            tile->setAvailability(Tile::Unavailable { m_loadFailed ? tr("Unavailable") : tr("Loading…") });
    }
    if (onContentChanged)
        onContentChanged();
}

// Starts a fresh load and cancels the previous one, so a slow earlier answer cannot overwrite a
// later one. The old list stays on screen meanwhile.
void ConnectedAccountsSettingsController::refresh()
{
    if (!m_isSignedIn()) {
        m_list.reset();
        render();
        return;
    }
    if (m_loadToken)
        m_loadToken->cancel();
    // The coroutine gets a copy while the member is kept for cancelling, which relies on copies of
    // a token sharing one cancelled state.
    m_loadToken = CancellationToken();
    detach(load(*m_loadToken));
}

QCoro::Task<void> ConnectedAccountsSettingsController::load(CancellationToken token)
{
    QPointer<ConnectedAccountsSettingsController> self(this);
    ConnectedAccountsAPI* api = m_api;
    try {
        ConnectedAccountsList list = co_await api->connectedAccounts();
        if (!self || token.isCancelled())
            co_return;
        m_loadFailed = false;
        showStatus(QString(), false);
        apply(std::move(list));
    } catch (const std::exception& error) {
        if (!self || token.isCancelled())
            co_return;
        // Counts as failed only when there is nothing to show. If a list was loaded before, its
        // cards and tiles stay and just the status message reports the error.
        m_loadFailed = !m_list.has_value();
        showStatus(tr("Couldn’t load your connected accounts: ") + ConnectedAccountError::message(error, std::nullopt), true);
        render();
    }
}

// Takes over a whole new list. Every change to the accounts should come through here, because this
// is where finished work is noticed and polling is started.
void ConnectedAccountsSettingsController::apply(ConnectedAccountsList list)
{
    // Holds pointers into m_list, so the comparison has to be done before m_list is replaced
    // below.
    std::unordered_map<QString, const ConnectedAccount*> previous;
    if (m_list)
        for (const ConnectedAccount& account : m_list->accounts)
            previous.emplace(account.id, &account);
    // Looks for an account present in both lists that went from busy to idle, for example from 4
    // pending feeds to 0 with syncing off. An account found in only one of the lists does not
    // count.
    const bool finished = std::any_of(list.accounts.begin(), list.accounts.end(), [&](const ConnectedAccount& account) {
        const auto before = previous.find(account.id);
        return before != previous.end() && isDoingWork(*before->second) && !isDoingWork(account);
    });
    m_list = std::move(list);
    render();
    if (finished)
        m_reloadChannels();
    updatePolling();
}

// Merges one account into the list: a known ID is replaced in place and keeps its position, a new
// one goes to the end. Without a loaded list there is nothing to merge into, and the account is
// dropped.
void ConnectedAccountsSettingsController::update(const ConnectedAccount& account)
{
    if (!m_list)
        return;
    // Works on a copy because apply() needs the untouched m_list to compare against.
    ConnectedAccountsList list = *m_list;
    const auto same = std::find_if(list.accounts.begin(), list.accounts.end(),
        [&](const ConnectedAccount& listed) { return listed.id == account.id; });
    if (same != list.accounts.end()) {
        *same = account;
    } else {
        // A new link of a service replaces the unfinished links of that service.
        std::erase_if(list.accounts, [&](const ConnectedAccount& listed) {
            return listed.provider == account.provider && listed.status == ConnectedAccountStatus::setup;
        });
        list.accounts.push_back(account);
    }
    apply(std::move(list));
}

void ConnectedAccountsSettingsController::updatePolling()
{
    // A set m_pollToken means a loop is already running. apply() calls this after each poll answer
    // too, so without that check every answer would start another loop. isViewLoaded() is tested
    // before window() is asked for.
    if (!m_list || !m_list->needsPolling() || m_pollToken || !isViewLoaded() || !window()->isVisible())
        return;
    m_pollToken = CancellationToken();
    detach(poll(*m_pollToken));
}

// Clearing the token as well as cancelling it lets updatePolling() start a new loop at once, while
// the old coroutine ends on its own cancelled copy.
void ConnectedAccountsSettingsController::stopPolling()
{
    if (m_pollToken)
        m_pollToken->cancel();
    m_pollToken.reset();
}

QCoro::Task<void> ConnectedAccountsSettingsController::poll(CancellationToken token)
{
    QPointer<ConnectedAccountsSettingsController> self(this);
    ConnectedAccountsAPI* api = m_api;
    // Read once per loop, so a call to setPollInterval() takes effect with the next loop, not the
    // running one.
    const std::chrono::milliseconds interval = m_pollInterval;
    while (true) {
        try {
            // Waits before asking, since the loop is started just after a list was applied.
            // Cancelling ends the wait with CancelledError, and the check that follows then leaves
            // the loop.
            co_await token.sleep(interval);
        } catch (const CancelledError&) {
        }
        // Returns without clearing m_pollToken: stopPolling() has already done so, and the member
        // may by now hold the token of a newer loop.
        if (!self || token.isCancelled())
            co_return;
        try {
            ConnectedAccountsList list = co_await api->connectedAccounts();
            if (!self || token.isCancelled())
                co_return;
            apply(std::move(list));
        } catch (const std::exception& error) {
            if (!self || token.isCancelled())
                co_return;
            // Asking again cannot help once the session is gone or the service refuses the
            // request: stop, and say that the sync is no longer followed here.
            if (APIError::endsPolling(error)) {
                // The list may still need polling, but with the token cleared the next apply(),
                // for instance after a refresh, can start a new loop.
                m_pollToken.reset();
                showStatus(tr("Couldn’t follow the sync: ") + ConnectedAccountError::message(error, std::nullopt), true);
                co_return;
            }
        }
        // Reached after an applied answer and after an error worth retrying. In the second case
        // the list is unchanged, so the loop normally waits one more interval and asks again.
        if (!m_list || !m_list->needsPolling()) {
            m_pollToken.reset();
            co_return;
        }
    }
}

// The card is created without a parent; render() must insert it into the card layout, which gives
// it one. The callbacks hold a QPointer, so they do nothing once the pane is gone.
ConnectedAccountCardView* ConnectedAccountsSettingsController::makeCard()
{
    auto* card = new ConnectedAccountCardView;
    QPointer<ConnectedAccountsSettingsController> self(this);
    card->onAction = [self](ConnectedAccountCardView::Action action, const ConnectedAccount& account) {
        if (self)
            self->perform(action, account);
    };
    card->onLayoutChange = [self] {
        if (self && self->onContentChanged)
            self->onContentChanged();
    };
    return card;
}

void ConnectedAccountsSettingsController::perform(ConnectedAccountCardView::Action action, const ConnectedAccount& account)
{
    using Action = ConnectedAccountCardView::Action;
    ConnectedAccountsAPI* api = m_api;
    // The ID is copied because the operations below capture it by value and must not depend on the
    // caller's account reference.
    const QString id = account.id;
    switch (action) {
    case Action::sync:
        // No channel reload on the answer, which may come while the account is still syncing.
        // apply() asks for one when a later list shows the work has ended.
        run(account, false, [api, id] { return api->syncConnectedAccount(id); });
        break;
    case Action::reviewApply:
        // Passes true, so the channels are reloaded as soon as the service has answered; keeping
        // the feeds, below, does not need that.
        run(account, true, [api, id] { return api->reviewConnectedAccount(id, ConnectedAccountReviewAction::apply); });
        break;
    case Action::reviewKeep:
        run(account, false, [api, id] { return api->reviewConnectedAccount(id, ConnectedAccountReviewAction::keep); });
        break;
    case Action::reconnect:
        presentSheet(ConnectedAccountSheetController::Mode::reconnect(account));
        break;
    case Action::finishSetup:
        presentSheet(ConnectedAccountSheetController::Mode::finishSetup(account));
        break;
    case Action::disconnect:
        confirmDisconnect(account);
        break;
    }
}

// Runs one request for an account. An entry in m_actionTasks blocks a second request for the same
// ID, disconnecting included, while other accounts stay free.
void ConnectedAccountsSettingsController::run(const ConnectedAccount& account, bool reloadsChannels, Operation operation)
{
    if (m_actionTasks.contains(account.id))
        return;
    showStatus(QString(), false);
    // Noted before the request starts: an answer may arrive before the call returns.
    const CancellationToken token;
    m_actionTasks.emplace(account.id, token);
    render();
    detach(runAction(account, reloadsChannels, std::move(operation), token));
}

// The account and the operation are taken by value so that they live in the coroutine frame;
// references would dangle after the first wait.
QCoro::Task<void> ConnectedAccountsSettingsController::runAction(
    ConnectedAccount account, bool reloadsChannels, Operation operation, CancellationToken token)
{
    QPointer<ConnectedAccountsSettingsController> self(this);
    try {
        const ConnectedAccount updated = co_await operation();
        if (!self || token.isCancelled())
            co_return;
        // Removed before update(), whose render() would otherwise still show the account as busy.
        // A cancelled run leaves the map alone, because resetSession() has emptied it and the ID
        // may belong to a newer request.
        m_actionTasks.erase(account.id);
        update(updated);
        if (reloadsChannels)
            m_reloadChannels();
    } catch (const std::exception& error) {
        if (!self || token.isCancelled())
            co_return;
        m_actionTasks.erase(account.id);
        render();
        handle(error, account);
    }
}

// The pointer form of the cast gives null for other exception types, so a status is read only from
// an APIError of the http kind.
void ConnectedAccountsSettingsController::handle(const std::exception& error, const ConnectedAccount& account)
{
    // A conflict means the list shown is out of date.
    if (const auto* api = dynamic_cast<const APIError*>(&error); api && api->kind() == APIError::Kind::http && api->status() == 409)
        refresh();
    showStatus(ConnectedAccountError::message(error, account.provider), true);
}

void ConnectedAccountsSettingsController::presentSheet(const ConnectedAccountSheetController::Mode& mode)
{
    // The request is dropped, not queued, when the window is hidden or already has a sheet.
    if (!isViewLoaded() || !window()->isVisible() || SheetViewController::windowHasSheet(window()))
        return;
    showStatus(QString(), false);
    auto* sheet = new ConnectedAccountSheetController(mode, m_api, this);
    QPointer<ConnectedAccountsSettingsController> self(this);
    sheet->onAccountChanged = [self](const ConnectedAccount& account) {
        if (!self)
            return;
        // The card is updated while the sheet is still open. Channels are reloaded only once the
        // account is past setup.
        self->update(account);
        if (account.status != ConnectedAccountStatus::setup)
            self->m_reloadChannels();
    };
    // Fetches the list again however the sheet ended, so the pane does not rely on the sheet
    // having reported every change.
    sheet->onDismiss = [self] {
        if (self)
            self->refresh();
    };
    sheet->open();
}

// A provider with an unfinished link reopens that link instead of starting a second one. Without a
// list this cannot be known, and the add sheet opens.
void ConnectedAccountsSettingsController::providerChosen(ConnectedAccountProviderTile* tile)
{
    const ConnectedAccountProvider provider = tile->provider();
    if (m_list) {
        const auto unfinished = std::find_if(m_list->accounts.begin(), m_list->accounts.end(), [&](const ConnectedAccount& account) {
            return account.provider == provider && account.status == ConnectedAccountStatus::setup;
        });
        if (unfinished != m_list->accounts.end()) {
            presentSheet(ConnectedAccountSheetController::Mode::finishSetup(*unfinished));
            return;
        }
    }
    presentSheet(ConnectedAccountSheetController::Mode::add(provider));
}

void ConnectedAccountsSettingsController::confirmDisconnect(const ConnectedAccount& account)
{
    const QString description = account.accountDescription();
    QPointer<ConnectedAccountsSettingsController> self(this);
    SheetAlert::confirm(this, tr("Disconnect %1?").arg(account.providerName()),
        tr("Quenlark will stop syncing %1. Your channels and feeds stay in Quenlark.")
            .arg(description.isEmpty() ? tr("this account") : description),
        tr("Disconnect"), [self, account] {
            // The account was captured by value, since the answer may come after the caller's
            // reference is gone.
            if (self)
                self->disconnect(account);
        });
}

// This name hides QObject::disconnect inside the class, so breaking a signal connection here needs
// the qualified name.
void ConnectedAccountsSettingsController::disconnect(const ConnectedAccount& account)
{
    if (m_actionTasks.contains(account.id))
        return;
    showStatus(QString(), false);
    const CancellationToken token;
    m_actionTasks.emplace(account.id, token);
    render();
    detach(runDisconnect(account, token));
}

QCoro::Task<void> ConnectedAccountsSettingsController::runDisconnect(ConnectedAccount account, CancellationToken token)
{
    QPointer<ConnectedAccountsSettingsController> self(this);
    ConnectedAccountsAPI* api = m_api;
    try {
        co_await api->disconnectAccount(account.id);
        if (!self || token.isCancelled())
            co_return;
        m_actionTasks.erase(account.id);
        if (m_list) {
            ConnectedAccountsList list = *m_list;
            // The list is edited locally instead of being fetched again, so the card disappears
            // with this answer.
            std::erase_if(list.accounts, [&](const ConnectedAccount& listed) { return listed.id == account.id; });
            apply(std::move(list));
        }
    } catch (const std::exception& error) {
        if (!self || token.isCancelled())
            co_return;
        m_actionTasks.erase(account.id);
        render();
        showStatus(tr("Couldn’t disconnect %1: ").arg(account.providerName()) + ConnectedAccountError::message(error, std::nullopt), true);
    }
}

void ConnectedAccountsSettingsController::viewWillAppear()
{
    // Reloads on each appearance; apply() then restarts the polling that viewWillDisappear()
    // stopped, if it is still needed.
    refresh();
}

void ConnectedAccountsSettingsController::viewWillDisappear()
{
    // With polling stopped, apply() will not see the work end, so the reload it would have asked
    // for is requested here instead.
    stopPolling();
    // What syncing added meanwhile should show once the pane is left.
    if (m_list && m_list->needsPolling())
        m_reloadChannels();
}

// Drops all that belongs to the old session. Tokens are cancelled before the maps and the list are
// cleared, so late answers for the previous user are ignored. A visible pane loads again, and
// refresh() itself deals with being signed out.
void ConnectedAccountsSettingsController::resetSession()
{
    if (m_loadToken)
        m_loadToken->cancel();
    stopPolling();
    for (const auto& [id, token] : m_actionTasks)
        token.cancel();
    m_actionTasks.clear();
    m_list.reset();
    m_loadFailed = false;
    if (!isViewLoaded())
        return;
    showStatus(QString(), false);
    render();
    if (window()->isVisible())
        refresh();
}
