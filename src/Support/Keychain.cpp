/*
 * Stores text as UTF-8 items in a secret store, each found by service name and account. get()
 * turns a missing item into nullopt and any other failure into a thrown Failure, while set() hands
 * the store's status back for its caller to check.
 */
#include "Support/Keychain.h"

#include "Platform/BundleInfo.h"
#include "Platform/SecretStore.h"

#include <QStringDecoder>

namespace {
const QString fallbackBundleIdentifier = QStringLiteral("app.quenlark.desktop");
}

QString Keychain::Failure::message() const
{
    return QStringLiteral("The secret store failed (status %1).").arg(m_status);
}

Keychain::Keychain(QString service, SecretStore* store)
    : m_service(std::move(service))
    , m_store(store)
{
}

const Keychain& Keychain::session()
{
    // Built on the first call; the service name then stays fixed for the process.
    static const Keychain keychain(serviceName(BundleInfo::main().bundleIdentifier(), AppConfig::buildChannel()));
    return keychain;
}

QString Keychain::serviceName(const std::optional<QString>& bundleIdentifier, AppConfig::BuildChannel channel)
{
    if (bundleIdentifier && channel != AppConfig::BuildChannel::local)
        return *bundleIdentifier;
    // A local build of a.b uses a.b.local, apart from the items of other builds. Without an
    // identifier, every channel gets the suffixed fallback.
    return bundleIdentifier.value_or(fallbackBundleIdentifier) + QStringLiteral(".local");
}

SecretStore& Keychain::store() const
{
    return m_store ? *m_store : SecretStore::shared();
}

QCoro::Task<std::optional<QString>> Keychain::get(QString account) const
{
    const SecretStore::Lookup found = co_await store().find(m_service, account);
    if (found.status == SecretStore::itemNotFound)
        co_return std::nullopt;
    if (found.status != SecretStore::success)
        throw Failure(found.status);
    // Stateless makes a character cut off at the end an error instead of input awaiting more
    // bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(found.data);
    if (decoder.hasError())
        throw Failure(SecretStore::decodeFailure);
    co_return text;
}

QCoro::Task<int> Keychain::set(std::optional<QString> value, QString account) const
{
    if (!value)
        co_return co_await store().remove(m_service, account);
    const QByteArray data = value->toUtf8();
    const int updated = co_await store().update(m_service, account, data);
    if (updated != SecretStore::itemNotFound)
        co_return updated;
    const int added = co_await store().add(m_service, account, data);
    // Another writer may have added the item since the update found none, so its value is
    // overwritten.
    if (added == SecretStore::duplicateItem)
        co_return co_await store().update(m_service, account, data);
    co_return added;
}
