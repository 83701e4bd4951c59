/*
 * Adapts the authentication store to the credentials interface that the API client asks for tokens
 * and identity.
 */
#pragma once

#include "Networking/APICredentials.h"

class AuthStore;

// The API client's credentials from the authentication store.
class AuthStoreCredentials final : public APICredentials {
public:
    explicit AuthStoreCredentials(AuthStore& store);

    QCoro::Task<std::optional<QString>> validAccessToken() override;
    QCoro::Task<std::optional<QString>> tokenAfterRejection(QString rejectedToken) override;
    APIIdentity identity() const override;

private:
    // Not owned: the store must outlive this object and its running coroutines.
    AuthStore& m_store;
};
