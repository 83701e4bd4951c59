#pragma once

class DemoData;
class ProtectedRouter;

// The signed-in user's profile: GET /api/v1/user.
class UserRoutes {
public:
    explicit UserRoutes(const DemoData& data);
    void addTo(ProtectedRouter& router);

private:
    const DemoData& m_data;
};
