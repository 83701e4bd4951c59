/*
 * Keeps secrets in one hash whose key joins service and account, guarded by a mutex in every call
 * that reads or changes it. As in the real store, update() only replaces and add() only creates,
 * each reporting the opposite case by status.
 */
#include "Platform/InMemorySecretStore.h"

QString InMemorySecretStore::key(const QString& service, const QString& account)
{
    // The null character keeps pairs apart: "ab" with "c" and "a" with "bc" would otherwise share
    // a key.
    return service + QChar(0) + account;
}

// Each call answers at once, without suspending.

QCoro::Task<SecretStore::Lookup> InMemorySecretStore::find(QString service, QString account)
{
    // Held until the coroutine ends, so nothing may be awaited below it.
    QMutexLocker lock(&m_mutex);
    const auto it = m_items.constFind(key(service, account));
    if (it == m_items.constEnd())
        co_return Lookup {itemNotFound, {}};
    co_return Lookup {success, *it};
}

QCoro::Task<int> InMemorySecretStore::update(QString service, QString account, QByteArray data)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_items.find(key(service, account));
    if (it == m_items.end())
        co_return itemNotFound;
    *it = data;
    co_return success;
}

QCoro::Task<int> InMemorySecretStore::add(QString service, QString account, QByteArray data)
{
    QMutexLocker lock(&m_mutex);
    const QString k = key(service, account);
    if (m_items.contains(k))
        co_return duplicateItem;
    m_items.insert(k, data);
    co_return success;
}

QCoro::Task<int> InMemorySecretStore::remove(QString service, QString account)
{
    QMutexLocker lock(&m_mutex);
    co_return m_items.remove(key(service, account)) ? success : itemNotFound;
}

int InMemorySecretStore::count(const QString& service) const
{
    QMutexLocker lock(&m_mutex);
    // Including the separator keeps "mail" from counting items of "mail2".
    const QString prefix = service + QChar(0);
    int n = 0;
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
        n += it.key().startsWith(prefix) ? 1 : 0;
    return n;
}
