#pragma once

#include "ServiceReply.h"

#include <QJsonObject>

class DemoState;
class DemoStore;
class ProtectedRouter;
struct ServiceRequest;
struct StoredSavedSearch;

// Saved searches: GET and POST /saved-searches, PUT /saved-searches/reorder, PUT and DELETE
// /saved-searches/{id}, GET /saved-searches/{id}/items (paged by page number), GET
// /saved-searches/{id}/feeds and POST /saved-searches/{id}/viewed. A saved search counts as new
// the matches published since it was last viewed.
class SavedSearchRoutes {
public:
    explicit SavedSearchRoutes(DemoStore& store);
    void addTo(ProtectedRouter& router);

private:
    ServiceReply list() const;
    ServiceReply create(const ServiceRequest& request);
    ServiceReply reorder(const ServiceRequest& request);
    ServiceReply update(const ServiceRequest& request);
    ServiceReply remove(const ServiceRequest& request);
    ServiceReply items(const ServiceRequest& request) const;
    ServiceReply feeds(const ServiceRequest& request) const;
    ServiceReply viewed(const ServiceRequest& request);

    static QJsonObject json(const DemoState& state, const StoredSavedSearch& search);

    DemoStore& m_store;
};
