#pragma once

class AccessGuard;
class DemoData;
class Router;

// The signed-in user's profile: GET /api/v1/user.
class UserRoutes {
public:
    UserRoutes(const AccessGuard& guard, const DemoData& data);
    void addTo(Router& router);

private:
    const AccessGuard& m_guard;
    const DemoData& m_data;
};
