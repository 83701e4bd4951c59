#pragma once

#include "ServiceReply.h"
#include "StoredImport.h"

class DemoState;
class DemoStore;
class ProtectedRouter;
class ServiceSettings;
struct ServiceRequest;

// OPML: GET /opml/export (the file itself, not enveloped), POST /opml/preview and POST
// /opml/imports (multipart uploads), GET /opml/imports/{id} (null data for an unknown import)
// and POST /opml/imports/{id}/retry. An import runs for the simulated work time; then each
// feed is added, found already there, or fails as its address says.
class OPMLRoutes {
public:
    OPMLRoutes(DemoStore& store, const ServiceSettings& settings);
    void addTo(ProtectedRouter& router);

private:
    ServiceReply exportFile(const ServiceRequest& request) const;
    ServiceReply preview(const ServiceRequest& request) const;
    ServiceReply start(const ServiceRequest& request);
    ServiceReply status(const ServiceRequest& request);
    ServiceReply retry(const ServiceRequest& request);

    // Works through the share of the import's feeds that the time since its run began covers;
    // all of them once the simulated work time has passed.
    void settle(StoredImport& import, DemoState& state) const;
    // Adds one feed, or tells why it cannot be added.
    void settleItem(StoredImport::Item& item, DemoState& state, const QDateTime& now) const;

    DemoStore& m_store;
    const ServiceSettings& m_settings;
};
