#pragma once

#include "Auth/AuthStore.h"
#include "LocalService.h"
#include "Networking/APIClient.h"
#include "Platform/InMemorySecretStore.h"
#include "support/ScopedDefaults.h"

#include <memory>

namespace testing_support {

// The local service on a free loopback port and a client signed in to it as the demo user
// through the scripted browser, with its session in a keychain of its own.
class SignedInLocalService {
public:
    // `workMs`: how long the service takes for background work such as an import.
    explicit SignedInLocalService(int workMs = 0);
    // Lets the client's requests still on their way end first: a request whose network goes
    // under it never ends, and its waiting coroutines would never be freed.
    ~SignedInLocalService();

    bool isReady() const { return m_client != nullptr; }
    LocalService& service() { return m_service; }
    APIClient& client() { return *m_client; }

private:
    LocalService m_service;
    std::unique_ptr<ScopedDefaults> m_defaults;
    InMemorySecretStore m_secrets;
    std::unique_ptr<AuthStore> m_store;
    std::shared_ptr<int> m_requestsUnderWay = std::make_shared<int>(0);
    std::unique_ptr<APIClient> m_client;
};

} // namespace testing_support
