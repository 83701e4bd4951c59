#pragma once

#include "ServiceReply.h"

#include <QJsonObject>

class DemoState;
class DemoStore;
class ProtectedRouter;
struct ServiceRequest;
struct StoredSender;

// Newsletters: GET /newsletters/address, GET /newsletters/feeds/{feed id} (the sender), POST
// /newsletters/feeds/{feed id}/block and POST /newsletters/feeds/{feed id}/unsubscribe. An
// unsubscribe completes on the service only for senders with a one-click address; for the
// others the person opens the link.
class NewsletterRoutes {
public:
    explicit NewsletterRoutes(DemoStore& store);
    void addTo(ProtectedRouter& router);

private:
    ServiceReply address() const;
    ServiceReply sender(const ServiceRequest& request) const;
    ServiceReply block(const ServiceRequest& request);
    ServiceReply unsubscribe(const ServiceRequest& request);

    static QJsonObject json(const DemoState& state, const StoredSender& sender);

    DemoStore& m_store;
};
