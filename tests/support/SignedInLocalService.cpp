#include "support/SignedInLocalService.h"

#include "Auth/SessionStore.h"
#include "Networking/AuthStoreCredentials.h"
#include "Networking/NetworkTransport.h"
#include "Platform/WebAuthSession.h"
#include "Support/Keychain.h"
#include "Support/AppConfig.h"
#include "support/Await.h"
#include "support/ScriptedWebAuthSession.h"

namespace testing_support {

SignedInLocalService::SignedInLocalService(int workMs)
{
    m_service.setSimulatedWorkDuration(workMs);
    if (!m_service.start())
        return;
    m_defaults = std::make_unique<ScopedDefaults>(localBundle(m_service.baseUrl().toString()));
    WebAuthSession::setFactory(ScriptedWebAuthSession::factory({}));
    m_store = std::make_unique<AuthStore>(
        SessionStore(Keychain(QStringLiteral("app.quenlark.tests.signed-in"), &m_secrets)));
    await(m_store->signIn(nullptr, false));
    WebAuthSession::setFactory(nullptr);
    if (!m_store->session())
        return;
    m_client = std::make_unique<APIClient>(std::make_unique<NetworkTransport>(),
        std::make_unique<AuthStoreCredentials>(*m_store), &AppConfig::apiBaseURL);
}

SignedInLocalService::~SignedInLocalService() = default;

} // namespace testing_support
