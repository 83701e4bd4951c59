#include "Platform/InMemorySecretStore.h"

QString InMemorySecretStore::key(const QString& service, const QString& account)
{
    return service + QChar(0) + account;
}

SecretStore::Lookup InMemorySecretStore::find(const QString& service, const QString& account)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_items.constFind(key(service, account));
    if (it == m_items.constEnd())
        return {itemNotFound, {}};
    return {success, *it};
}

int InMemorySecretStore::update(const QString& service, const QString& account, const QByteArray& data)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_items.find(key(service, account));
    if (it == m_items.end())
        return itemNotFound;
    *it = data;
    return success;
}

int InMemorySecretStore::add(const QString& service, const QString& account, const QByteArray& data)
{
    QMutexLocker lock(&m_mutex);
    const QString k = key(service, account);
    if (m_items.contains(k))
        return duplicateItem;
    m_items.insert(k, data);
    return success;
}

int InMemorySecretStore::remove(const QString& service, const QString& account)
{
    QMutexLocker lock(&m_mutex);
    return m_items.remove(key(service, account)) ? success : itemNotFound;
}

int InMemorySecretStore::count(const QString& service) const
{
    QMutexLocker lock(&m_mutex);
    const QString prefix = service + QChar(0);
    int n = 0;
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
        n += it.key().startsWith(prefix) ? 1 : 0;
    return n;
}
