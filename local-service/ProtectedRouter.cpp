/*
 * Wraps each handler in a token check and in error handling before passing it to the plain router.
 */
#include "ProtectedRouter.h"

#include "AccessGuard.h"
#include "DemoData.h"
#include "RequestError.h"

ProtectedRouter::ProtectedRouter(Router& router, const AccessGuard& guard, const DemoData& data)
    : m_router(router)
    , m_guard(guard)
    , m_data(data)
{
}

void ProtectedRouter::add(const QString& method, const QString& path, Router::Handler handler)
{
    m_router.add(method, QLatin1String(apiRoot) + path, [this, handler = std::move(handler)](const ServiceRequest& request) {
        const auto subject = m_guard.subject(request);
        // A token whose subject is no known user gets the same rejection as a request without a
        // subject, and the handler never runs.
        if (!subject || !m_data.userWithSubject(*subject))
            return AccessGuard::rejection();
        try {
            return handler(request);
        } catch (const RequestError& error) {
            return error.reply();
        }
    });
}
