#include "Platform/SecretServiceStore.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>
#include <optional>

namespace {

// A lookup gives up after this long; writes wait for the keyring as long as it takes, since
// it may be asking the person to create or unlock a keyring.
constexpr std::chrono::seconds lookupTimeout(30);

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

// Runs the job to its end, suspending meanwhile, and returns its status. A job that outlives
// its timeout deletes itself once the keyring answers.
QCoro::Task<int> run(std::unique_ptr<QKeychain::Job> job, std::optional<std::chrono::milliseconds> timeout = std::nullopt)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    // A job that fails at once may finish inside start().
    auto finished = std::make_shared<bool>(false);
    QObject::connect(job.get(), &QKeychain::Job::finished, job.get(), [finished] { *finished = true; });
    job->start();
    if (!*finished) {
        if (timeout) {
            co_await qCoro(job.get(), &QKeychain::Job::finished, *timeout);
        } else {
            co_await qCoro(job.get(), &QKeychain::Job::finished);
        }
    }
    if (!*finished) {
        job.release()->setAutoDelete(true);
        co_return SecretStore::ioFailure;
    }
    co_return statusOf(job->error());
}

QCoro::Task<SecretStore::Lookup> read(QString service, QString account, std::optional<std::chrono::milliseconds> timeout)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
    job->setKey(account);
    QKeychain::ReadPasswordJob& reader = *job;
    const int status = co_await run(std::move(job), timeout);
    if (status != SecretStore::success)
        co_return SecretStore::Lookup {status, {}};
    // The job is still alive: run() released it only when it timed out.
    co_return SecretStore::Lookup {SecretStore::success, reader.binaryData()};
}

QCoro::Task<int> write(QString service, QString account, QByteArray data)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
    job->setKey(account);
    job->setBinaryData(data);
    co_return co_await run(std::move(job));
}

} // namespace

QCoro::Task<SecretStore::Lookup> SecretServiceStore::find(QString service, QString account)
{
    co_return co_await read(service, account, lookupTimeout);
}

QCoro::Task<int> SecretServiceStore::update(QString service, QString account, QByteArray data)
{
    const int existing = (co_await read(service, account, std::nullopt)).status;
    if (existing != success)
        co_return existing;
    co_return co_await write(service, account, data);
}

QCoro::Task<int> SecretServiceStore::add(QString service, QString account, QByteArray data)
{
    const int existing = (co_await read(service, account, std::nullopt)).status;
    if (existing == success)
        co_return duplicateItem;
    if (existing != itemNotFound)
        co_return existing;
    co_return co_await write(service, account, data);
}

QCoro::Task<int> SecretServiceStore::remove(QString service, QString account)
{
    const int existing = (co_await read(service, account, std::nullopt)).status;
    if (existing != success)
        co_return existing;
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(service);
    job->setKey(account);
    co_return co_await run(std::move(job));
}
