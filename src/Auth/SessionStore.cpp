/*
 * Loads, saves and clears the signed-in session through the keychain. Loading prefers the single
 * session item and falls back to the four older items, which it then saves in the new layout, so
 * later loads take the short way. Saving writes the new item before it deletes the older ones.
 */
#include "Auth/SessionStore.h"

#include "Auth/StoredSession.h"
#include "Platform/SecretStore.h"
#include "Support/ReferenceDate.h"

#include <cmath>
#include <exception>

namespace {

const QString sessionAccount = QStringLiteral("session");
const QString legacyAccessToken = QStringLiteral("accessToken");
const QString legacyRefreshToken = QStringLiteral("refreshToken");
const QString legacyIDToken = QStringLiteral("idToken");
const QString legacyExpiresAt = QStringLiteral("expiresAt");

const QStringList& legacyAccounts()
{
    static const QStringList accounts {legacyAccessToken, legacyRefreshToken, legacyIDToken, legacyExpiresAt};
    return accounts;
}

// The older layout kept the expiry as decimal seconds since 1970; anything that is not
// entirely a number means no known expiry.
std::optional<QDateTime> legacyExpiry(const std::optional<QString>& text)
{
    if (!text || text->isEmpty() || text->front().isSpace() || text->back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double seconds = text->toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        return std::nullopt;
    return ReferenceDate::secondsAfter(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), seconds);
}

} // namespace

SessionStore::SessionStore(Keychain keychain)
    : m_keychain(std::move(keychain))
{
}

QCoro::Task<std::optional<StoredSession>> SessionStore::load() const
{
    if (const auto json = co_await m_keychain.get(sessionAccount))
        co_return StoredSession::decode(json->toUtf8());

    const auto accessToken = co_await m_keychain.get(legacyAccessToken);
    if (!accessToken)
        co_return std::nullopt;
    StoredSession session;
    session.accessToken = *accessToken;
    session.refreshToken = co_await m_keychain.get(legacyRefreshToken);
    session.idToken = co_await m_keychain.get(legacyIDToken);
    session.expiresAt = legacyExpiry(co_await m_keychain.get(legacyExpiresAt));
    // The migration is part of the load: if this write fails, the load throws and the older items
    // are still there for the next attempt.
    co_await save(session);
    co_return session;
}

QCoro::Task<void> SessionStore::save(StoredSession session) const
{
    const int status = co_await m_keychain.set(QString::fromUtf8(session.encode()), sessionAccount);
    // Thrown before the older items are touched. Deleting them after a failed write could lose the
    // only copy of the tokens.
    if (status != SecretStore::success)
        throw Keychain::Failure(status);
    co_await removeLegacyItems();
}

QCoro::Task<void> SessionStore::removeLegacyItems() const
{
    // The status is ignored on purpose: an item left behind does no harm to later loads, which
    // find the session item first, and clear() tries these accounts again.
    for (const QString& account : legacyAccounts())
        co_await m_keychain.set(std::nullopt, account);
}

QCoro::Task<void> SessionStore::clear() const
{
    // The session goes first and every item is tried, so a failing older item never leaves
    // the session behind after sign-out.
    std::optional<Keychain::Failure> firstFailure;
    for (const QString& account : QStringList {sessionAccount} + legacyAccounts()) {
        const int status = co_await m_keychain.set(std::nullopt, account);
        // An item that was not there counts as cleared, so clearing an empty store succeeds. Only
        // the first real failure is kept, and it is thrown after the loop.
        if (status != SecretStore::success && status != SecretStore::itemNotFound && !firstFailure)
            firstFailure.emplace(status);
    }
    if (firstFailure)
        throw *firstFailure;
}
