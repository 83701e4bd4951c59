/*
 * Starts one local service on the first call and builds page addresses on its base URL.
 */
#include "support/DemoPages.h"

#include "LocalService.h"

#include <QtGlobal>

namespace testing_support {

LocalService& demoPagesService()
{
    // Initialised once, even with concurrent first callers; the service is never deleted, so
    // references stay valid until the process ends.
    static LocalService* service = [] {
        auto* started = new LocalService;
        if (!started->start())
            qFatal("The local service did not start");
        return started;
    }();
    return *service;
}

QUrl demoPage(const QString& nameAndFragment)
{
    return QUrl(demoPagesService().baseUrl().toString() + QStringLiteral("/demo-pages/") + nameAndFragment);
}

} // namespace testing_support
