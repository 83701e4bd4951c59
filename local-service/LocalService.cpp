/*
 * Runs an HTTP server on a thread of its own and owns everything its routes share. Parts builds
 * the shared stores first, then the route groups that refer to them, and fills the router once in
 * its constructor. start() creates the thread and the server, then does the rest of the setup in
 * one blocking call on that thread; shutDown() undoes it, also after a start that failed halfway.
 * The `lifecycle` mutex keeps start, stop and the settings read by start() apart, while the other
 * calls go straight to the shared parts.
 */
#include "LocalService.h"

#include "AccessGuard.h"
#include "AssetRoutes.h"
#include "AuthorizationStore.h"
#include "BookmarkRoutes.h"
#include "ChannelRoutes.h"
#include "ConnectedAccountRoutes.h"
#include "DemoData.h"
#include "DemoSiteRoutes.h"
#include "DemoStore.h"
#include "EventRoutes.h"
#include "FaultTable.h"
#include "FeedItemRoutes.h"
#include "FeedRoutes.h"
#include "HighlightRoutes.h"
#include "NewsletterRoutes.h"
#include "OPMLRoutes.h"
#include "OAuthRoutes.h"
#include "ProtectedRouter.h"
#include "PublicFrontPageRoutes.h"
#include "PublisherPageRoutes.h"
#include "RequestLog.h"
#include "Router.h"
#include "SavedSearchRoutes.h"
#include "SearchRoutes.h"
#include "ServiceServer.h"
#include "ServiceSettings.h"
#include "SignInPages.h"
#include "StateKeeper.h"
#include "TokenIssuer.h"
#include "UserRoutes.h"

#include <QMutex>
#include <QThread>

// The order of the members matters: they are built from top to bottom and destroyed in reverse,
// and many take references to earlier ones. A member must stay below those named in its braces.
// The constructor's body runs when they all exist.
struct LocalService::Parts {
    Parts()
    {
        // These groups go straight onto the router and are reachable without a token. Those added
        // to `api` below pass through the router wrapper that holds the access guard, so moving a
        // group from one to the other changes who may call it.
        oauth.addTo(router);
        pages.addTo(router);
        assets.addTo(router);
        site.addTo(router);
        publisherPages.addTo(router);
        publicFrontPage.addTo(router);
        user.addTo(api);
        channels.addTo(api);
        feeds.addTo(api);
        feedItems.addTo(api);
        search.addTo(api);
        events.addTo(api);
        savedSearches.addTo(api);
        bookmarks.addTo(api);
        highlights.addTo(api);
        opml.addTo(api);
        newsletters.addTo(api);
        accounts.addTo(api);
    }

    // What the routes share; each is safe to use from any thread, except the demo data, which
    // only the service's thread touches. The store is locked on every use.
    ServiceSettings settings;
    DemoData demoData;
    DemoStore store;
    TokenIssuer tokens;
    AuthorizationStore authorizations;
    FaultTable faults;
    RequestLog requests;
    AccessGuard guard { settings, tokens };
    OAuthRoutes oauth { settings, authorizations, tokens, demoData };
    SignInPages pages { authorizations, demoData };
    Router router; // fixed once built
    ProtectedRouter api { router, guard, demoData };
    AssetRoutes assets;
    DemoSiteRoutes site { store };
    PublisherPageRoutes publisherPages;
    PublicFrontPageRoutes publicFrontPage { store };
    UserRoutes user { demoData };
    ChannelRoutes channels { store };
    FeedRoutes feeds { store };
    FeedItemRoutes feedItems { store };
    SearchRoutes search { store };
    EventRoutes events { store };
    SavedSearchRoutes savedSearches { store };
    BookmarkRoutes bookmarks { store };
    HighlightRoutes highlights { store };
    OPMLRoutes opml { store, settings };
    NewsletterRoutes newsletters { store };
    ConnectedAccountRoutes accounts { store, settings };

    // Start and stop.
    QMutex lifecycle;
    QString demoDataFolder = QStringLiteral(QUENLARK_DEMO_DATA_DIR);
    QString stateFile;
    int publisherHosts = 0;
    std::unique_ptr<QThread> thread;
    // A plain pointer, because the object must be deleted on its own thread; shutDown() does that,
    // not the destructor of Parts.
    ServiceServer* server = nullptr; // lives on `thread`
    StateKeeper* keeper = nullptr; // lives on `thread`; none without a state file

    // The caller holds `lifecycle` and has made sure that `thread` and `server` exist. It must not
    // run on the service's thread, where the blocking call would wait for itself. After an early
    // failure `keeper` is still null, which delete accepts.
    void shutDown()
    {
        // The server goes first, so that no request changes the state after its last write.
        QMetaObject::invokeMethod(server, [doomed = server, keeper = keeper] {
            delete doomed;
            delete keeper;
        }, Qt::BlockingQueuedConnection);
        // start() sets `keeper` only when there is a state file. A stale pointer left here would
        // be deleted a second time by a later run without one.
        server = nullptr;
        keeper = nullptr;
        // Destroying a QThread that still runs aborts the process, so its event loop is ended and
        // waited for before the reset.
        thread->quit();
        thread->wait();
        thread.reset();
        settings.setBaseUrl(QUrl());
    }
};

LocalService::LocalService(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Parts>())
{
}

LocalService::~LocalService()
{
    // Parts may still hold a running thread, which has to end before its members are destroyed.
    stop();
}

void LocalService::setAccessTokenLifetime(int seconds)
{
    d->settings.setAccessTokenLifetime(seconds);
}

void LocalService::setIssuerUrl(const QString& issuer)
{
    d->settings.setIssuerUrl(issuer);
}

QString LocalService::issuerUrl() const
{
    return d->settings.issuer();
}

void LocalService::setSimulatedWorkDuration(int milliseconds)
{
    d->settings.setSimulatedWorkMs(milliseconds);
}

void LocalService::setDemoDataFolder(const QString& folder)
{
    // Waits for a start() or stop() in progress; a service that already runs keeps the folder it
    // loaded.
    const QMutexLocker lock(&d->lifecycle);
    d->demoDataFolder = folder;
}

void LocalService::setStateFile(const QString& path)
{
    const QMutexLocker lock(&d->lifecycle);
    d->stateFile = path;
}

void LocalService::setPublisherHosts(int count)
{
    const QMutexLocker lock(&d->lifecycle);
    d->publisherHosts = count;
}

bool LocalService::start(quint16 port)
{
    const QMutexLocker lock(&d->lifecycle);
    // `thread` doubles as the sign that the service runs: it is set here and reset by shutDown().
    if (d->thread)
        return false;
    d->thread = std::make_unique<QThread>();
    d->thread->setObjectName(QStringLiteral("LocalService"));
    d->thread->start();
    // Created without a parent, since Qt moves only parentless objects to another thread, and only
    // from the thread they live on.
    d->server = new ServiceServer(d->router, d->faults, d->requests);
    d->server->moveToThread(d->thread.get());

    // Set up on the service's thread, which handles no request before this returns.
    bool started = false;
    // `started` can be captured by reference because the call blocks until the lambda has
    // returned. An early return leaves it false, and the cleanup follows outside.
    QMetaObject::invokeMethod(d->server, [this, port, &started] {
        // Listening comes before loading, because the demo data is given the base URL and, with
        // port 0, the real port is known only now.
        const quint16 bound = d->server->listen(QHostAddress::LocalHost, port);
        if (bound == 0) {
            qWarning("local service: cannot listen on 127.0.0.1:%u", unsigned(port));
            return;
        }
        QUrl base;
        base.setScheme(QStringLiteral("http"));
        base.setHost(QStringLiteral("127.0.0.1"));
        base.setPort(bound);
        try {
            // The demo data is loaded first, as the store needs the user name it provides.
            d->demoData.load(d->demoDataFolder, base);
            d->store.load(d->demoDataFolder, base, d->demoData.demoUser().username);
        } catch (const DemoDataError& error) {
            qWarning("local service: %s", error.what());
            return;
        }
        if (!d->stateFile.isEmpty()) {
            // Made on this thread, so that it lives here, and after both loads, which would
            // otherwise replace what the state file brings back.
            d->keeper = new StateKeeper(d->stateFile, d->store, d->authorizations, d->tokens);
            d->keeper->start();
        }
        std::vector<QString> publisherOrigins;
        for (int host = 1; host <= d->publisherHosts; ++host) {
            const QHostAddress address(QHostAddress(QHostAddress::LocalHost).toIPv4Address() + quint32(host));
            if (d->server->listen(address, bound) == 0) {
                qWarning("local service: cannot listen on %s:%u", qPrintable(address.toString()), unsigned(bound));
                return;
            }
            QUrl origin = base;
            origin.setHost(address.toString());
            publisherOrigins.push_back(origin.toString());
        }
        if (!publisherOrigins.empty())
            d->store.write([&](DemoState& state) { state.spreadPublisherPages(std::move(publisherOrigins)); });
        // Set last, so that baseUrl() stays empty until the service is fully set up.
        d->settings.setBaseUrl(base);
        started = true;
    }, Qt::BlockingQueuedConnection);

    // Called from here and not from the lambda, where it would block its own thread. stop() would
    // not do either: it locks `lifecycle`, which this thread already holds and which is not
    // recursive.
    if (!started)
        d->shutDown();
    return started;
}

void LocalService::stop()
{
    const QMutexLocker lock(&d->lifecycle);
    if (d->thread)
        d->shutDown();
}

QUrl LocalService::baseUrl() const
{
    return d->settings.baseUrl();
}

QList<RegisteredClient> LocalService::registeredClients() const
{
    return d->authorizations.clients();
}

void LocalService::forgetRegistrations()
{
    // Restoring an empty list drops what was registered. The notice follows the change, so that
    // whoever it wakes finds the emptied store.
    d->authorizations.restore({});
    d->authorizations.changes().notify();
}

int LocalService::tokenRequestCount(const QString& grantType) const
{
    return d->authorizations.tokenRequestCount(grantType);
}

std::optional<ServiceRequest> LocalService::lastRequest(const QString& method, const QString& routePath) const
{
    return d->requests.last(Router::key(method, routePath));
}

QList<ServiceRequest> LocalService::requests(const QString& method, const QString& routePath) const
{
    return d->requests.all(Router::key(method, routePath));
}

void LocalService::setFault(const QString& method, const QString& pathPattern, const Fault& fault)
{
    d->faults.set(method, pathPattern, fault);
}

void LocalService::clearFaults()
{
    d->faults.clear();
}
