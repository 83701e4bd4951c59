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
    static const Keychain keychain(serviceName(BundleInfo::main().bundleIdentifier(), AppConfig::buildChannel()));
    return keychain;
}

QString Keychain::serviceName(const std::optional<QString>& bundleIdentifier, AppConfig::BuildChannel channel)
{
    if (bundleIdentifier && channel != AppConfig::BuildChannel::local)
        return *bundleIdentifier;
    return bundleIdentifier.value_or(fallbackBundleIdentifier) + QStringLiteral(".local");
}

SecretStore& Keychain::store() const
{
    return m_store ? *m_store : SecretStore::shared();
}

std::optional<QString> Keychain::get(const QString& account) const
{
    const SecretStore::Lookup found = store().find(m_service, account);
    if (found.status == SecretStore::itemNotFound)
        return std::nullopt;
    if (found.status != SecretStore::success)
        throw Failure(found.status);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(found.data);
    if (decoder.hasError())
        throw Failure(SecretStore::decodeFailure);
    return text;
}

int Keychain::set(const std::optional<QString>& value, const QString& account) const
{
    if (!value)
        return store().remove(m_service, account);
    const QByteArray data = value->toUtf8();
    const int updated = store().update(m_service, account, data);
    if (updated != SecretStore::itemNotFound)
        return updated;
    const int added = store().add(m_service, account, data);
    if (added == SecretStore::duplicateItem)
        return store().update(m_service, account, data);
    return added;
}
