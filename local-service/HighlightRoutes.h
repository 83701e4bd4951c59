#pragma once

#include "ServiceReply.h"

class DemoStore;
class ProtectedRouter;
struct ServiceRequest;

// Highlights: GET /highlights (of an article, a bookmark or a feed, or related to an article;
// paged with the integer cursor "before"), GET /highlights/feeds, POST /highlights, and PATCH
// (the note) and DELETE /highlights/{slug, or the id when it has no slug}.
class HighlightRoutes {
public:
    explicit HighlightRoutes(DemoStore& store);
    void addTo(ProtectedRouter& router);

private:
    ServiceReply list(const ServiceRequest& request) const;
    ServiceReply feeds() const;
    ServiceReply create(const ServiceRequest& request);
    ServiceReply updateNote(const ServiceRequest& request);
    ServiceReply remove(const ServiceRequest& request);

    DemoStore& m_store;
};
