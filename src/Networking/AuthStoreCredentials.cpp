#include "Networking/AuthStoreCredentials.h"

#include "Auth/AuthStore.h"

AuthStoreCredentials::AuthStoreCredentials(AuthStore& store)
    : m_store(store)
{
}

QCoro::Task<std::optional<QString>> AuthStoreCredentials::validAccessToken()
{
    co_return co_await m_store.validAccessToken();
}

QCoro::Task<std::optional<QString>> AuthStoreCredentials::tokenAfterRejection(QString rejectedToken)
{
    // Requests that went out together come back refused one after another; once the first has
    // renewed the session, the others retry with its token instead of spending the new refresh
    // token again.
    const auto& session = m_store.session();
    if (session && session->accessToken != rejectedToken)
        co_return session->accessToken;
    co_return co_await m_store.performRefresh();
}

APIIdentity AuthStoreCredentials::identity() const
{
    return { m_store.email(), m_store.profilePictureURL() };
}
