#pragma once

#include "ServiceReply.h"

class DemoStore;
class ProtectedRouter;
struct ServiceRequest;

// Articles and what the reader needs of them: GET /feed-items (a channel, a feed or all of the
// person's feeds, paged by cursor, or around one article), GET /front-page, GET /feed-item,
// GET /feed-item/reader-content, GET /feed-item/reader-context, and POST /feeds/refresh, which
// now and then brings a new article, as a real fetch would.
class FeedItemRoutes {
public:
    explicit FeedItemRoutes(DemoStore& store);
    void addTo(ProtectedRouter& router);

private:
    ServiceReply feedItems(const ServiceRequest& request) const;
    ServiceReply frontPage(const ServiceRequest& request) const;
    ServiceReply feedItem(const ServiceRequest& request) const;
    ServiceReply readerContent(const ServiceRequest& request) const;
    ServiceReply readerContext(const ServiceRequest& request) const;
    ServiceReply refresh(const ServiceRequest& request);

    DemoStore& m_store;
};
