#pragma once

#include "Fault.h"
#include "RegisteredClient.h"
#include "ServiceRequest.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>

// The local stand-in for the hosted service: the sign-in server and the REST API, in memory,
// seeded from the demo data, or kept in a state file between runs. It serves HTTP on 127.0.0.1 from a thread of its own, so that a
// slow or faulty answer never holds up the thread of the client that waits for it.
// Every member is safe to call from any thread.
//
// Routes: the sign-in server (GET <issuer path>/.well-known/oauth-authorization-server,
// POST /oauth2/register, GET /oauth2/authorize, POST /oauth2/token, GET and POST /login and
// /sign-up); the REST API under /api/v1, for requests with a valid access token of the demo user
// (the profile, channels, feeds, articles and the reader's content, search, saved searches,
// bookmarks, highlights, reading events, OPML, newsletters and connected accounts); and, open
// to anyone, the public front page (GET /api/v1/public/front-page), the demo's pictures under
// /demo-assets, its publishers' pages under /demo-site and pages that put a page reader's rules
// to the test under /demo-pages.
class LocalService : public QObject {
    Q_OBJECT
public:
    explicit LocalService(QObject* parent = nullptr);
    ~LocalService() override;

    // Seconds an access token lives; 3600 unless set. 0 issues tokens that have already expired.
    // Applies to tokens issued from now on.
    void setAccessTokenLifetime(int seconds);
    // The issuer of the tokens and the discovery document; empty (the default) means the base
    // URL. A trailing "/" is dropped. The discovery document moves under the issuer's path.
    void setIssuerUrl(const QString& issuer);
    QString issuerUrl() const;
    // How long background work (an OPML import, an account sync) takes before its result shows;
    // 2000 ms unless set, 0 finishes it at once.
    void setSimulatedWorkDuration(int milliseconds);
    // The folder of the demo data; read by start().
    void setDemoDataFolder(const QString& folder);
    // The file that keeps the state between runs: the signing key, the registered clients, the
    // refresh tokens and the demo user's data with their changes. start() reads it when it exists
    // (one that cannot be read is reported and ignored); changes are written back soon after
    // they happen and at stop(). Empty, the default, keeps nothing.
    void setStateFile(const QString& path);

    // Serves the pages of the demo's articles on `count` more loopback addresses, 127.0.0.2
    // onwards at the service's port, each article's page on the one its id picks in turn, so that
    // a client reading articles one after the other meets hosts it has not connected to, as
    // articles of many publishers are; 0 (the default) keeps them on 127.0.0.1. Read by start().
    void setPublisherHosts(int count);

    // Listens on 127.0.0.1 at `port` (0: any free port). False when the port is taken, the
    // demo data cannot be read, or the service already runs.
    bool start(quint16 port = 0);
    void stop();
    // "http://127.0.0.1:PORT", without trailing "/"; empty while stopped.
    QUrl baseUrl() const;

    QList<RegisteredClient> registeredClients() const;
    // Forgets every registered client and the refresh tokens issued to them, as a sign-in server
    // that lost its registrations does.
    void forgetRegistrations();
    // Token requests received with this "grant_type", whether they succeeded or not.
    int tokenRequestCount(const QString& grantType) const;
    // The last request a route took, named by method and the route's path, e.g. ("GET", "/api/v1/user").
    std::optional<ServiceRequest> lastRequest(const QString& method, const QString& routePath) const;
    // The latest requests a route took (up to 64), oldest first.
    QList<ServiceRequest> requests(const QString& method, const QString& routePath) const;

    // Plays `fault` on every request whose method is `method` (empty: any) and whose path
    // matches `pathPattern` ("*" one segment, "**" any number): on the next `fault.count`
    // requests, or until cleared when the count is 0.
    void setFault(const QString& method, const QString& pathPattern, const Fault& fault);
    void clearFaults();

private:
    struct Parts;
    std::unique_ptr<Parts> d;
};
