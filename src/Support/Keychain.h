#pragma once

#include "Support/AppConfig.h"
#include "Support/AppError.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class SecretStore;

// Text items of one secret-store service, addressed by account name.
class Keychain {
public:
    // An operation failed with this secret-store status.
    class Failure final : public AppError {
    public:
        explicit Failure(int status) : m_status(status) { }
        int status() const { return m_status; }
        QString message() const override;

    private:
        int m_status;
    };

    // `store` null means the application's shared store, looked up at every call.
    explicit Keychain(QString service, SecretStore* store = nullptr);

    // The keychain of the signed-in session for this build.
    static const Keychain& session();
    static QString serviceName(const std::optional<QString>& bundleIdentifier, AppConfig::BuildChannel channel);

    const QString& service() const { return m_service; }

    // The item's text; nothing when there is no such item. The keychain must outlive the call.
    QCoro::Task<std::optional<QString>> get(QString account) const;
    // Stores `value` (or deletes the item when there is none); returns the store's status.
    QCoro::Task<int> set(std::optional<QString> value, QString account) const;

private:
    SecretStore& store() const;

    QString m_service;
    SecretStore* m_store;
};
