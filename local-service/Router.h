#pragma once

#include "PathPattern.h"
#include "ServiceReply.h"
#include "ServiceRequest.h"

#include <functional>
#include <vector>

// The table of routes: which handler answers a method on a path.
class Router {
public:
    using Handler = std::function<ServiceReply(const ServiceRequest&)>;

    struct Route {
        QString method;
        PathPattern pattern;
        Handler handler;

        // "GET /api/v1/user": how tests name the route.
        QString key() const;
    };

    static QString key(const QString& method, const QString& pattern);

    // Routes are tried in the order they were added.
    void add(const QString& method, const QString& pattern, Handler handler);

    const Route* find(const QString& method, const QString& path) const;
    // The error for a request no route takes: 405 when another method has the path, else 404.
    ServiceReply unmatched(const QString& path) const;

private:
    std::vector<Route> m_routes;
};
