#pragma once

class DemoStore;
class Router;

// The publishers' web pages of the demo articles, open to anyone: GET
// /demo-site/{feed slug}/{article slug}, the page an article's "url" names, with the site's
// repeated blocks (its reader context) around the article, as a publisher's page has them.
class DemoSiteRoutes {
public:
    explicit DemoSiteRoutes(const DemoStore& store);
    void addTo(Router& router);

private:
    const DemoStore& m_store;
};
