#pragma once

#include "ServiceReply.h"

class DemoStore;
class ProtectedRouter;
struct ServiceRequest;

// The person's channels: GET and POST /channels, PUT /channels/reorder, GET /channels/search,
// PUT and DELETE /channels/{id} (deleting a subscribed channel ends the subscription) and
// POST /channels/{id}/subscribe.
class ChannelRoutes {
public:
    explicit ChannelRoutes(DemoStore& store);
    void addTo(ProtectedRouter& router);

private:
    ServiceReply list() const;
    ServiceReply create(const ServiceRequest& request);
    ServiceReply reorder(const ServiceRequest& request);
    ServiceReply search(const ServiceRequest& request) const;
    ServiceReply update(const ServiceRequest& request);
    ServiceReply remove(const ServiceRequest& request);
    ServiceReply subscribe(const ServiceRequest& request);

    DemoStore& m_store;
};
