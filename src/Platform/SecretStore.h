#pragma once

#include <QByteArray>
#include <QString>

// Generic secret items addressed by service and account, as the system's secret service keeps
// them. Results are keychain-style status codes so that callers can tell "not found" apart.
class SecretStore {
public:
    static constexpr int success = 0;
    static constexpr int itemNotFound = -25300;
    static constexpr int duplicateItem = -25299;
    static constexpr int decodeFailure = -26275;
    static constexpr int notAvailable = -25291;
    static constexpr int interactionDenied = -25308;
    static constexpr int ioFailure = -36;

    struct Lookup {
        int status = success;
        QByteArray data;
    };

    virtual ~SecretStore() = default;

    virtual Lookup find(const QString& service, const QString& account) = 0;
    // Replaces the data of an existing item; itemNotFound when there is none.
    virtual int update(const QString& service, const QString& account, const QByteArray& data) = 0;
    // Creates an item; duplicateItem when one exists.
    virtual int add(const QString& service, const QString& account, const QByteArray& data) = 0;
    // Deletes the item; itemNotFound when there was none.
    virtual int remove(const QString& service, const QString& account) = 0;

    // The store the application uses: the desktop's Secret Service. Tests replace it.
    static SecretStore& shared();
    static void setShared(SecretStore* store);
};
