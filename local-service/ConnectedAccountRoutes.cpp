/*
 * Simulates linking an account at another feed service and importing its folders into channels.
 * connect stores the account with status "setup", setUp maps its folders to channels and starts
 * the first sync, and sync starts later ones. No timer ends a sync: settle does so when list,
 * setUp or sync next calls it after the simulated time has passed. Until then syncStartedAt marks
 * the sync as running and the feeds to import stay pending. Reviewing removed feeds and changing
 * credentials act on the stored account directly.
 */
#include "ConnectedAccountRoutes.h"

#include "DemoStore.h"
#include "Envelope.h"
#include "FeedAddress.h"
#include "ImportPlan.h"
#include "ImportPreview.h"
#include "JsonBody.h"
#include "ProtectedRouter.h"
#include "RequestError.h"
#include "ServiceSettings.h"

#include <QHash>
#include <QJsonArray>
#include <QUrl>
#include <QUuid>
#include <algorithm>

namespace {
// "/api/v1/connected-accounts/{id}".
constexpr qsizetype accountIdSegment = 3;
// Used by settle to fill nextSyncAt. Reaching that time starts nothing here; a sync begins in
// setUp or sync.
constexpr qint64 syncIntervalSeconds = 3600;

// connect refuses a provider outside this list. A new entry also needs one in the names below, or
// its raw identifier is shown as its name.
const QStringList providers { QStringLiteral("feedbin"), QStringLiteral("theoldreader"), QStringLiteral("bazqux"),
    QStringLiteral("freshrss") };

// The provider's name as people know it.
QString providerName(const QString& provider)
{
    static const QHash<QString, QString> names { { QStringLiteral("feedbin"), QStringLiteral("Feedbin") },
        { QStringLiteral("theoldreader"), QStringLiteral("The Old Reader") },
        { QStringLiteral("bazqux"), QStringLiteral("BazQux Reader") }, { QStringLiteral("freshrss"), QStringLiteral("FreshRSS") } };
    // An identifier without an entry is returned unchanged, so the result is not empty for a
    // non-empty provider.
    return names.value(provider, provider);
}

// The account's folders as its import takes them: the loose feeds go to a channel named after
// the provider.
std::vector<OutlineFolder> importedFolders(const StoredAccount& account)
{
    // The previews and setUp both take their folders from here, so the plan a client sends back is
    // matched against the same folders it was shown.
    return OutlineFolder::namingLooseFeeds(account.providerFolders, providerName(account.provider));
}

struct Credentials {
    QString username;
    QString password;
    std::optional<QString> serverUrl;
};

// Checks the sign-in as the provider would; the password itself is dropped afterwards.
Credentials credentials(const JsonBody& body, const QString& provider)
{
    // The user name is trimmed but the password is kept exactly as typed. The order of the checks
    // decides which error is seen: user name, then server address, then reachability, then
    // password. A server address sent for a hosted provider is discarded rather than refused,
    // which also keeps it out of the comparison in sameLogin.
    Credentials result {
        .username = body.text(QStringLiteral("username")).trimmed(),
        .password = body.text(QStringLiteral("password")),
        .serverUrl = body.optionalText(QStringLiteral("server_url")),
    };
    if (result.username.isEmpty())
        throw RequestError::unprocessable(QStringLiteral("Enter the account’s user name or e-mail address."), QStringLiteral("username_required"));
    // Only the self-hosted provider has a server address of its own.
    if (provider != QLatin1String("freshrss"))
        result.serverUrl.reset();
    else if (!result.serverUrl || FeedAddress::problem(*result.serverUrl))
        throw RequestError::unprocessable(QStringLiteral("Enter the address of your FreshRSS server."), QStringLiteral("server_required"));
    if (result.serverUrl && QUrl(*result.serverUrl).host().contains(QLatin1String("unreachable")))
        throw RequestError(502, QString(), QStringLiteral("provider_unavailable"));
    if (result.password.isEmpty() || result.password == QLatin1String("wrong"))
        throw RequestError(400, QString(), QStringLiteral("invalid_credentials"));
    return result;
}

bool sameLogin(const StoredAccount& account, const QString& provider, const Credentials& login)
{
    // User names are compared without regard to case, so "Ann" and "ann" at one provider are the
    // same login. Server addresses must match exactly, and two absent ones count as equal.
    return account.provider == provider && account.username.compare(login.username, Qt::CaseInsensitive) == 0
        && account.serverUrl == login.serverUrl;
}

// The account the path names, from a state that may be const or not.
template <class State>
auto& requestedAccount(State& state, const ServiceRequest& request)
{
    // The result is const or not according to the state passed in, which lets preview use it
    // within a read. The reference is into the state's accounts and must not be used after the
    // account is removed.
    const QString id = request.pathSegment(accountIdSegment);
    const auto found = std::find_if(state.accounts.begin(), state.accounts.end(), [&](const StoredAccount& account) { return account.id == id; });
    if (found == state.accounts.end())
        throw RequestError::notFound(QStringLiteral("There is no such connected account."));
    return *found;
}

QJsonObject accountResponse(const StoredAccount& account)
{
    return QJsonObject { { QStringLiteral("account"), account.toJson() } };
}
} // namespace

// The store and the settings are held by reference and must outlive this object.
ConnectedAccountRoutes::ConnectedAccountRoutes(DemoStore& store, const ServiceSettings& settings)
    : m_store(store)
    , m_settings(settings)
{
}

void ConnectedAccountRoutes::addTo(ProtectedRouter& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/connected-accounts"), [this](const ServiceRequest&) { return list(); });
    router.add(QStringLiteral("POST"), QStringLiteral("/connected-accounts"), [this](const ServiceRequest& request) { return connect(request); });
    router.add(QStringLiteral("GET"), QStringLiteral("/connected-accounts/*/preview"), [this](const ServiceRequest& request) { return preview(request); });
    router.add(QStringLiteral("POST"), QStringLiteral("/connected-accounts/*/setup"), [this](const ServiceRequest& request) { return setUp(request); });
    router.add(QStringLiteral("POST"), QStringLiteral("/connected-accounts/*/sync"), [this](const ServiceRequest& request) { return sync(request); });
    router.add(QStringLiteral("POST"), QStringLiteral("/connected-accounts/*/review"), [this](const ServiceRequest& request) { return review(request); });
    router.add(QStringLiteral("PUT"), QStringLiteral("/connected-accounts/*/credentials"), [this](const ServiceRequest& request) { return updateCredentials(request); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("/connected-accounts/*"), [this](const ServiceRequest& request) { return disconnect(request); });
}

ServiceReply ConnectedAccountRoutes::list()
{
    // A write although it only lists, because settle may finish a due sync and change both
    // accounts and channels. A client that keeps asking for the list therefore sees a sync end.
    return m_store.write([&](DemoState& state) {
        QJsonArray accounts;
        for (StoredAccount& account : state.accounts) {
            settle(account, state);
            accounts.append(account.toJson());
        }
        return Envelope::success(QJsonObject { { QStringLiteral("accounts"), accounts } });
    });
}

ServiceReply ConnectedAccountRoutes::connect(const ServiceRequest& request)
{
    const JsonBody body(request);
    const QString provider = body.text(QStringLiteral("provider"));
    if (!providers.contains(provider))
        throw RequestError::unprocessable(QStringLiteral("Quenlark cannot connect to that service."), QStringLiteral("unknown_provider"));
    // The sign-in is checked before the store is entered, so a refused one never adds an account.
    const Credentials login = credentials(body, provider);
    return m_store.write([&](DemoState& state) {
        // Tested in the same write that adds the account, so the list examined is the one being
        // extended.
        if (std::any_of(state.accounts.begin(), state.accounts.end(), [&](const StoredAccount& account) { return sameLogin(account, provider, login); }))
            throw RequestError(409, QString(), QStringLiteral("already_connected"));
        // The account takes its folder list from the state at this moment. "folders" stays empty
        // until setUp fills it with the chosen channels, and with no syncStartedAt settle leaves
        // the account alone.
        StoredAccount& account = state.accounts.emplace_back(StoredAccount {
            .id = QUuid::createUuid().toString(QUuid::WithoutBraces),
            .provider = provider,
            .username = login.username,
            .serverUrl = login.serverUrl,
            .status = QStringLiteral("setup"),
            .error = std::nullopt,
            .syncStartedAt = std::nullopt,
            .lastSyncedAt = std::nullopt,
            .nextSyncAt = std::nullopt,
            .removedFeedIDs = {},
            .providerFolders = state.providerFolders,
            .folders = {},
            .failures = {},
            .createdAt = QDateTime::currentDateTimeUtc(),
        });
        return Envelope::success(QJsonObject {
            { QStringLiteral("account"), account.toJson() },
            { QStringLiteral("preview"), ImportPreview::json(QString(), importedFolders(account), state) },
        }, 201);
    });
}

ServiceReply ConnectedAccountRoutes::preview(const ServiceRequest& request) const
{
    // A plain read: it neither settles a sync nor changes the account, so it can be repeated.
    return m_store.read([&](const DemoState& state) {
        const StoredAccount& account = requestedAccount(state, request);
        return Envelope::success(QJsonObject {
            { QStringLiteral("preview"), ImportPreview::json(QString(), importedFolders(account), state) },
        });
    });
}

ServiceReply ConnectedAccountRoutes::setUp(const ServiceRequest& request)
{
    // Parsed before the write, so an error in the plan's form is raised before the account is
    // looked up.
    const ImportPlan plan = ImportPlan::parse(JsonBody(request).object());
    return m_store.write([&](DemoState& state) {
        StoredAccount& account = requestedAccount(state, request);
        // Setup runs once per account. A second run would append the folders again to those
        // already stored.
        if (account.status != QLatin1String("setup"))
            throw RequestError(409, QStringLiteral("This account is already set up."), QStringLiteral("already_set_up"));
        // Has to come before the loop, which changes the state folder by folder; a plan rejected
        // halfway would leave part of the import behind.
        plan.check(state);
        // One time is used for the whole setup, so the channels and the start of the sync agree.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const OutlineFolder& folder : importedFolders(account)) {
            const auto channelID = ImportPlan::channelFor(plan.target(folder, state), folder, state, now);
            // No channel means that the folder is skipped. It is still recorded, so the account
            // keeps a full list of the provider's folders.
            StoredAccount::Folder synced { .key = folder.key, .name = folder.name, .skipped = !channelID, .channel = std::nullopt, .feeds = {} };
            if (channelID) {
                const StoredChannel& channel = state.channels.at(*channelID);
                synced.channel = StoredAccount::ChannelRef { .id = channel.id, .name = channel.name, .slug = channel.slug };
            }
            // Only feeds with a target channel wait for the sync. A skipped folder with two feeds
            // stores both with pending false, and settle passes them by.
            for (const OutlineFeed& feed : folder.feeds)
                synced.feeds.push_back(StoredAccount::Feed { .title = feed.title, .url = feed.url, .pending = channelID.has_value() });
            account.folders.push_back(synced);
        }
        account.status = QStringLiteral("active");
        account.syncStartedAt = now;
        // With a simulated time of 0 the sync is over before the reply is built. Otherwise this
        // call returns at once and the reply shows the sync as running.
        settle(account, state);
        return Envelope::success(accountResponse(account));
    });
}

ServiceReply ConnectedAccountRoutes::sync(const ServiceRequest& request)
{
    return m_store.write([&](DemoState& state) {
        StoredAccount& account = requestedAccount(state, request);
        if (account.status == QLatin1String("setup"))
            throw RequestError(409, QStringLiteral("Finish setting up this account first."), QStringLiteral("setup_required"));
        // First ends an earlier sync that is due; otherwise its start time would still be set and
        // no new one would begin. With a work time of 2000 ms, a sync started 5000 ms ago is
        // finished here and a new one starts, while one started 1000 ms ago simply goes on.
        settle(account, state);
        if (!account.syncStartedAt)
            account.syncStartedAt = QDateTime::currentDateTimeUtc();
        // Lets a sync started just above end within this request when the simulated time is 0.
        settle(account, state);
        return Envelope::success(accountResponse(account));
    });
}

ServiceReply ConnectedAccountRoutes::review(const ServiceRequest& request)
{
    const QString action = JsonBody(request).text(QStringLiteral("action"));
    if (action != QLatin1String("apply") && action != QLatin1String("keep"))
        throw RequestError::badRequest(QStringLiteral("The action must be apply or keep."));
    return m_store.write([&](DemoState& state) {
        StoredAccount& account = requestedAccount(state, request);
        // Also covers a repeated answer: the first one empties the list, so a second gets the
        // conflict.
        if (account.removedFeedIDs.empty())
            throw RequestError(409, QStringLiteral("There is nothing to review."), QStringLiteral("nothing_to_review"));
        for (const qint64 feedID : account.removedFeedIDs) {
            const StoredFeed& feed = state.feeds.at(feedID);
            // Both actions take the feed off the account's folder lists, matched by address. Only
            // "apply" takes it out of the channels too; "keep" leaves it there as a feed no longer
            // tied to this account.
            for (StoredAccount::Folder& folder : account.folders) {
                std::erase_if(folder.feeds, [&](const StoredAccount::Feed& listed) { return listed.url == feed.url; });
                // Skipped folders have no channel, and the channel of another may have been
                // deleted since setup. The ownership test comes before the pointer is
                // dereferenced.
                if (action == QLatin1String("apply") && folder.channel && state.owns(folder.channel->id))
                    std::erase(state.channel(folder.channel->id)->feedIDs, feedID);
            }
        }
        account.removedFeedIDs.clear();
        account.status = QStringLiteral("active");
        return Envelope::success(accountResponse(account));
    });
}

ServiceReply ConnectedAccountRoutes::updateCredentials(const ServiceRequest& request)
{
    const JsonBody body(request);
    return m_store.write([&](DemoState& state) {
        StoredAccount& account = requestedAccount(state, request);
        // Checked inside the write, unlike in connect, because the provider comes from the stored
        // account and not from the body. A refusal is thrown before any field is assigned.
        const Credentials login = credentials(body, account.provider);
        // The account itself is left out of the comparison, so entering a new password for an
        // unchanged user name is no conflict.
        const bool taken = std::any_of(state.accounts.begin(), state.accounts.end(), [&](const StoredAccount& other) {
            return &other != &account && sameLogin(other, account.provider, login);
        });
        if (taken)
            throw RequestError(409, QString(), QStringLiteral("already_connected"));
        account.username = login.username;
        account.serverUrl = login.serverUrl;
        // Only a failed sign-in is cleared. An account still in "setup" keeps that status and has
        // to go through setUp.
        if (account.status == QLatin1String("auth_failed")) {
            account.status = QStringLiteral("active");
            account.error.reset();
        }
        return Envelope::success(accountResponse(account));
    });
}

ServiceReply ConnectedAccountRoutes::disconnect(const ServiceRequest& request)
{
    m_store.write([&](DemoState& state) {
        // Copied, because erase_if moves or destroys the very account that holds this id while it
        // is still comparing. Channels and feeds that were already imported stay.
        const QString id = requestedAccount(state, request).id;
        std::erase_if(state.accounts, [&](const StoredAccount& account) { return account.id == id; });
    });
    return Envelope::success(QJsonValue());
}

void ConnectedAccountRoutes::settle(StoredAccount& account, DemoState& state) const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Returns early when no sync is running or the time is not up: with 2000 ms of simulated work,
    // a call after 1500 ms changes nothing and one after 2000 ms goes on.
    if (!account.syncStartedAt || account.syncStartedAt->msecsTo(now) < m_settings.simulatedWorkMs())
        return;
    // Cleared first, so that a following call finds no running sync and does not process it again.
    account.syncStartedAt.reset();
    for (StoredAccount::Folder& folder : account.folders) {
        if (folder.skipped || !folder.channel)
            continue;
        // The predicate does the import as well as the choice: returning true drops a failed feed
        // from the folder, and returning false keeps it. Feeds handled by an earlier sync are no
        // longer pending and are kept untouched.
        std::erase_if(folder.feeds, [&](StoredAccount::Feed& feed) {
            if (!feed.pending)
                return false;
            // A malformed address is reported as such; only a well-formed one goes on to the
            // simulated fetch.
            const auto failure = FeedAddress::problem(feed.url) ? FeedAddress::problem(feed.url) : FeedAddress::fetchFailure(feed.url);
            // Tested for each feed because the person may have deleted the channel while the sync
            // was running.
            const bool channelGone = !state.owns(folder.channel->id);
            if (failure || channelGone) {
                // A missing channel takes precedence over a feed's own failure. The failure is
                // dereferenced only when the channel still exists, and then the condition above
                // guarantees that it has a value.
                account.failures.push_back(StoredAccount::Failure {
                    .title = feed.title, .url = feed.url, .folder = folder.name,
                    .error = channelGone ? QStringLiteral("channel_deleted") : *failure });
                return true;
            }
            // Joining the channel and clearing the flag belong together, or the next sync would
            // add the feed again.
            state.addToChannel(state.feedForUrl(feed.url, feed.title, false, now), folder.channel->id);
            feed.pending = false;
            return false;
        });
    }
    // Set even when some feeds failed, as the sync as a whole has ended. One finished at 10:00
    // gives 11:00 as the next time.
    account.lastSyncedAt = now;
    account.nextSyncAt = now.addSecs(syncIntervalSeconds);
}
