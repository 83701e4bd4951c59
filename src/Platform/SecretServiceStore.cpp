#include "Platform/SecretServiceStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

constexpr int answerTimeoutMs = 30000;

int statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return SecretStore::success;
    case QKeychain::EntryNotFound:
        return SecretStore::itemNotFound;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return SecretStore::interactionDenied;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return SecretStore::notAvailable;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
        break;
    }
    return SecretStore::ioFailure;
}

// Runs the job to its end and returns its status.
int run(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(answerTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished ? statusOf(job.error()) : SecretStore::ioFailure;
}

} // namespace

SecretStore::Lookup SecretServiceStore::find(const QString& service, const QString& account)
{
    QKeychain::ReadPasswordJob job(service);
    job.setKey(account);
    const int status = run(job);
    if (status != success)
        return {status, {}};
    return {success, job.binaryData()};
}

int SecretServiceStore::update(const QString& service, const QString& account, const QByteArray& data)
{
    const int existing = find(service, account).status;
    if (existing != success)
        return existing;
    QKeychain::WritePasswordJob job(service);
    job.setKey(account);
    job.setBinaryData(data);
    return run(job);
}

int SecretServiceStore::add(const QString& service, const QString& account, const QByteArray& data)
{
    const int existing = find(service, account).status;
    if (existing == success)
        return duplicateItem;
    if (existing != itemNotFound)
        return existing;
    QKeychain::WritePasswordJob job(service);
    job.setKey(account);
    job.setBinaryData(data);
    return run(job);
}

int SecretServiceStore::remove(const QString& service, const QString& account)
{
    const int existing = find(service, account).status;
    if (existing != success)
        return existing;
    QKeychain::DeletePasswordJob job(service);
    job.setKey(account);
    return run(job);
}
