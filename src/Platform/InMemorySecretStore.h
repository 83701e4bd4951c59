#pragma once

#include "Platform/SecretStore.h"

#include <QHash>
#include <QMutex>

// A secret store that lives only in this process: for unit tests.
class InMemorySecretStore final : public SecretStore {
public:
    Lookup find(const QString& service, const QString& account) override;
    int update(const QString& service, const QString& account, const QByteArray& data) override;
    int add(const QString& service, const QString& account, const QByteArray& data) override;
    int remove(const QString& service, const QString& account) override;

    // Number of items of `service`, for tests that check what a store left behind.
    int count(const QString& service) const;

private:
    static QString key(const QString& service, const QString& account);
    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_items;
};
