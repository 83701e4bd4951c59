#pragma once

#include "ServiceReply.h"

class DemoStore;
class ProtectedRouter;
struct ServiceRequest;

// Full-text search: GET /search over articles and, when asked, the person's highlights and
// bookmarks, by relevance or newest first, a page of 20 hits at a time.
class SearchRoutes {
public:
    explicit SearchRoutes(const DemoStore& store);
    void addTo(ProtectedRouter& router);

private:
    ServiceReply search(const ServiceRequest& request) const;

    const DemoStore& m_store;
};
