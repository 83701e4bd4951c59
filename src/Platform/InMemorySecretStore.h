#pragma once

#include "Platform/SecretStore.h"

#include <QHash>
#include <QMutex>

// A secret store that lives only in this process: for unit tests.
class InMemorySecretStore final : public SecretStore {
public:
    QCoro::Task<Lookup> find(QString service, QString account) override;
    QCoro::Task<int> update(QString service, QString account, QByteArray data) override;
    QCoro::Task<int> add(QString service, QString account, QByteArray data) override;
    QCoro::Task<int> remove(QString service, QString account) override;

    // Number of items of `service`, for tests that check what a store left behind.
    int count(const QString& service) const;

private:
    static QString key(const QString& service, const QString& account);
    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_items;
};
