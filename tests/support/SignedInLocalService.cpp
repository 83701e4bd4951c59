/*
 * Builds a signed-in client step by step: service, defaults pointing at it, scripted sign-in, then
 * the API client. A failed start or sign-in returns early and leaves the client null, which is
 * what isReady reports. The client's transport shares a counter with the destructor, which waits
 * on it for requests under way.
 */
#include "support/SignedInLocalService.h"

#include "Auth/SessionStore.h"
#include "Networking/AuthStoreCredentials.h"
#include "Networking/NetworkTransport.h"
#include "Platform/WebAuthSession.h"
#include "Support/Keychain.h"
#include "Support/AppConfig.h"
#include "support/Await.h"
#include "support/ScriptedWebAuthSession.h"

#include <QNetworkRequest>
#include <QScopeGuard>

namespace testing_support {

namespace {
// The network transport, counting the requests under way.
class CountingTransport final : public APITransport {
public:
    explicit CountingTransport(std::shared_ptr<int> underWay)
        : m_underWay(std::move(underWay))
    {
    }

    QCoro::Task<HTTPTransfer> send(QNetworkRequest request, QByteArray method, QByteArray body,
        CancellationToken cancellation) override
    {
        // The coroutine holds its own share of the counter, so the guard can still count down if
        // the transport is gone by then. The guard also runs when the request throws.
        const std::shared_ptr<int> underWay = m_underWay;
        ++*underWay;
        const auto ended = qScopeGuard([underWay] { --*underWay; });
        co_return co_await m_network.send(std::move(request), std::move(method), std::move(body), std::move(cancellation));
    }

private:
    std::shared_ptr<int> m_underWay;
    NetworkTransport m_network;
};
} // namespace

SignedInLocalService::SignedInLocalService(int workMs)
{
    m_service.setSimulatedWorkDuration(workMs);
    if (!m_service.start())
        return;
    // Has to follow the start, whose address it uses, and precede the sign-in.
    m_defaults = std::make_unique<ScopedDefaults>(localBundle(m_service.baseUrl().toString()));
    // The factory is process-wide, so it is set for this sign-in only. An empty script means
    // pressButton.
    WebAuthSession::setFactory(ScriptedWebAuthSession::factory({}));
    m_store = std::make_unique<AuthStore>(
        SessionStore(Keychain(QStringLiteral("app.quenlark.tests.signed-in"), &m_secrets)));
    await(m_store->signIn(nullptr, false));
    WebAuthSession::setFactory(nullptr);
    if (!m_store->session())
        return;
    m_client = std::make_unique<APIClient>(std::make_unique<CountingTransport>(m_requestsUnderWay),
        std::make_unique<AuthStoreCredentials>(*m_store), &AppConfig::apiBaseURL);
}

SignedInLocalService::~SignedInLocalService()
{
    // The members are still alive here, so pending requests can finish against a running service.
    waitUntil([this] { return *m_requestsUnderWay == 0; });
}

} // namespace testing_support
