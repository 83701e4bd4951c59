#pragma once

#include "ServiceReply.h"

class DemoStore;
class ProtectedRouter;
struct ServiceRequest;

// Saved pages: GET /bookmarks (all, one site's with "site", or those related to one with
// "related_to" and "section"), GET /bookmarks/sites, and GET, DELETE and PATCH (read flag)
// /bookmarks/{slug}. Lists are paged with the integer cursor "before".
class BookmarkRoutes {
public:
    explicit BookmarkRoutes(DemoStore& store);
    void addTo(ProtectedRouter& router);

private:
    ServiceReply list(const ServiceRequest& request) const;
    ServiceReply sites() const;
    ServiceReply show(const ServiceRequest& request) const;
    ServiceReply remove(const ServiceRequest& request);
    ServiceReply markRead(const ServiceRequest& request);

    DemoStore& m_store;
};
