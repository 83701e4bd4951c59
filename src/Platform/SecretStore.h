#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

// Generic secret items addressed by service and account, as the system's secret service keeps
// them. Results are keychain-style status codes so that callers can tell "not found" apart.
// Every call suspends while the store answers, without blocking the calling thread: a keyring
// may wait on the person (an unlock or new-keyring prompt) for as long as they take.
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

    virtual QCoro::Task<Lookup> find(QString service, QString account) = 0;
    // Replaces the data of an existing item; itemNotFound when there is none.
    virtual QCoro::Task<int> update(QString service, QString account, QByteArray data) = 0;
    // Creates an item; duplicateItem when one exists.
    virtual QCoro::Task<int> add(QString service, QString account, QByteArray data) = 0;
    // Deletes the item; itemNotFound when there was none.
    virtual QCoro::Task<int> remove(QString service, QString account) = 0;

    // The store the application uses: the desktop's Secret Service. Tests replace it.
    static SecretStore& shared();
    static void setShared(SecretStore* store);
};
