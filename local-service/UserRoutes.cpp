/*
 * Answers GET /user with the demo user's profile, wrapped in a success envelope.
 */
#include "UserRoutes.h"

#include "DemoData.h"
#include "Envelope.h"
#include "ProtectedRouter.h"

#include <QJsonObject>

UserRoutes::UserRoutes(const DemoData& data)
    : m_data(data)
{
}

// The handler captures `this` and reads m_data at each request, so this object and the DemoData
// must outlive the router's use of it.
void UserRoutes::addTo(ProtectedRouter& router)
{
    // The demo user is the only one a valid token can name.
    router.add(QStringLiteral("GET"), QStringLiteral("/user"), [this](const ServiceRequest&) {
        const DemoUser& user = m_data.demoUser();
        return Envelope::success(QJsonObject {
            { QStringLiteral("id"), user.id },
            { QStringLiteral("email"), user.email },
            { QStringLiteral("username"), user.username },
            { QStringLiteral("profile_picture_url"), user.pictureUrl },
            { QStringLiteral("is_staff"), user.isStaff },
        });
    });
}
