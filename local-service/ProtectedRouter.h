#pragma once

#include "Router.h"

class AccessGuard;
class DemoData;

// Adds the REST API's routes under "/api/v1": each admits only requests that carry a valid
// access token of a known user (else 401), and answers a RequestError its handler throws
// with the error's envelope.
class ProtectedRouter {
public:
    static constexpr auto apiRoot = "/api/v1";

    ProtectedRouter(Router& router, const AccessGuard& guard, const DemoData& data);

    // `path` is the pattern below the API root, e.g. "/channels/*".
    void add(const QString& method, const QString& path, Router::Handler handler);

private:
    Router& m_router;
    const AccessGuard& m_guard;
    const DemoData& m_data;
};
