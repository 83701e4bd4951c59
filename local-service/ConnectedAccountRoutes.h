#pragma once

#include "ServiceReply.h"

class DemoState;
class DemoStore;
class ProtectedRouter;
class ServiceSettings;
struct ServiceRequest;
struct StoredAccount;

// Accounts at other feed services: GET and POST /connected-accounts, GET
// /connected-accounts/{id}/preview, POST /connected-accounts/{id}/setup, /sync and /review,
// PUT /connected-accounts/{id}/credentials and DELETE /connected-accounts/{id}. Nothing is
// fetched: the provider lists the demo's folders, a sync takes the simulated work time, and
// feeds whose address names "unreachable" or "timeout" fail.
//
// Sign-in failures answer with a code and no message, so that the client shows its own words:
// 422 "invalid_credentials" for the password "wrong", 502 "provider_unavailable" for a server
// whose host names "unreachable", 409 "already_connected" for a second link of an account.
class ConnectedAccountRoutes {
public:
    ConnectedAccountRoutes(DemoStore& store, const ServiceSettings& settings);
    void addTo(ProtectedRouter& router);

private:
    ServiceReply list();
    ServiceReply connect(const ServiceRequest& request);
    ServiceReply preview(const ServiceRequest& request) const;
    ServiceReply setUp(const ServiceRequest& request);
    ServiceReply sync(const ServiceRequest& request);
    ServiceReply review(const ServiceRequest& request);
    ServiceReply updateCredentials(const ServiceRequest& request);
    ServiceReply disconnect(const ServiceRequest& request);

    // Finishes a sync once the simulated work time has passed: the pending feeds join their
    // channels or become failures.
    void settle(StoredAccount& account, DemoState& state) const;

    DemoStore& m_store;
    const ServiceSettings& m_settings;
};
