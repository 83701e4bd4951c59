#pragma once

#include "Platform/SecretStore.h"

// The desktop's Secret Service (GNOME Keyring, KWallet) through qtkeychain. Calls block the
// calling thread until the service answers. There is no plain-text fallback: without a
// service every call fails with `notAvailable`.
class SecretServiceStore final : public SecretStore {
public:
    Lookup find(const QString& service, const QString& account) override;
    int update(const QString& service, const QString& account, const QByteArray& data) override;
    int add(const QString& service, const QString& account, const QByteArray& data) override;
    int remove(const QString& service, const QString& account) override;
};
