#pragma once

#include "ServiceReply.h"

class DemoStore;
class ProtectedRouter;
struct ServiceRequest;

// Reading events: POST /events. A "detail_view" marks its article read; the others are only
// checked and acknowledged.
class EventRoutes {
public:
    explicit EventRoutes(DemoStore& store);
    void addTo(ProtectedRouter& router);

private:
    ServiceReply track(const ServiceRequest& request);

    DemoStore& m_store;
};
