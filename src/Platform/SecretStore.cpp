/*
 * Hands out the replacement set by setShared(), which stays the caller's to keep alive, or else
 * the Secret Service store.
 */
#include "Platform/SecretStore.h"

#include "Platform/SecretServiceStore.h"

namespace {
SecretStore* sharedOverride = nullptr;
}

SecretStore& SecretStore::shared()
{
    if (sharedOverride)
        return *sharedOverride;
    static SecretServiceStore store;
    return store;
}

void SecretStore::setShared(SecretStore* store)
{
    sharedOverride = store;
}
