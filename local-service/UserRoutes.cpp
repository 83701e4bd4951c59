#include "UserRoutes.h"

#include "AccessGuard.h"
#include "DemoData.h"
#include "Envelope.h"
#include "Router.h"

#include <QJsonObject>

UserRoutes::UserRoutes(const AccessGuard& guard, const DemoData& data)
    : m_guard(guard)
    , m_data(data)
{
}

void UserRoutes::addTo(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), [this](const ServiceRequest& request) {
        const auto subject = m_guard.subject(request);
        const DemoUser* user = subject ? m_data.userWithSubject(*subject) : nullptr;
        if (!user)
            return AccessGuard::rejection();
        return Envelope::success(QJsonObject {
            { QStringLiteral("id"), user->id },
            { QStringLiteral("email"), user->email },
            { QStringLiteral("username"), user->username },
            { QStringLiteral("profile_picture_url"), user->pictureUrl },
            { QStringLiteral("is_staff"), user->isStaff },
        });
    });
}
