#pragma once

#include "ServiceReply.h"

class DemoStore;
struct ServiceRequest;
class Router;

// The public front page, open to anyone: GET /api/v1/public/front-page gives the newest
// articles with pictures of the public channels' feeds; with "view=latest" it gives all their
// articles, newest first, a page at a time by "cursor". Articles of private feeds never show,
// and nothing of the demo user's own reading is told.
class PublicFrontPageRoutes {
public:
    explicit PublicFrontPageRoutes(const DemoStore& store);
    void addTo(Router& router);

private:
    ServiceReply frontPage(const ServiceRequest& request) const;

    const DemoStore& m_store;
};
