#pragma once

#include "Platform/SecretStore.h"

// The desktop's Secret Service (GNOME Keyring, KWallet) through qtkeychain's jobs, awaited on
// the calling thread's event loop. There is no plain-text fallback: without a service every
// call fails with `notAvailable`.
class SecretServiceStore final : public SecretStore {
public:
    QCoro::Task<Lookup> find(QString service, QString account) override;
    QCoro::Task<int> update(QString service, QString account, QByteArray data) override;
    QCoro::Task<int> add(QString service, QString account, QByteArray data) override;
    QCoro::Task<int> remove(QString service, QString account) override;
};
