#pragma once

#include "ServiceReply.h"

class DemoStore;
class ProtectedRouter;
struct ServiceRequest;

// The feeds of the person's channels: GET /feeds, GET /feeds/available, GET
// /feeds/privacy-patterns (a bare record, not enveloped), POST /feeds/validate, POST /feeds and
// /feeds/private, PUT /feeds/reorder, DELETE /feeds/{id}/channels/{channel id} and POST
// /feeds/{id}/move.
class FeedRoutes {
public:
    explicit FeedRoutes(DemoStore& store);
    void addTo(ProtectedRouter& router);

private:
    ServiceReply list(const ServiceRequest& request) const;
    ServiceReply available(const ServiceRequest& request) const;
    ServiceReply privacyPatterns() const;
    ServiceReply validate(const ServiceRequest& request) const;
    ServiceReply create(const ServiceRequest& request, bool isPrivate);
    ServiceReply reorder(const ServiceRequest& request);
    ServiceReply removeFromChannel(const ServiceRequest& request);
    ServiceReply move(const ServiceRequest& request);

    DemoStore& m_store;
};
