#pragma once

#include "Support/Keychain.h"

#include <QCoro/QCoroTask>
#include <optional>

struct StoredSession;

// Keeps the signed-in session as one secret item, and migrates once the older layout that
// kept each token in an item of its own. Every call suspends while the keychain answers; the
// store must outlive it (callers keep a copy for the call).
class SessionStore {
public:
    explicit SessionStore(Keychain keychain);

    // Throws Keychain::Failure or JSONDecodeError.
    QCoro::Task<std::optional<StoredSession>> load() const;
    // Throws Keychain::Failure.
    QCoro::Task<void> save(StoredSession session) const;
    // Deletes the session and the older items. Throws Keychain::Failure.
    QCoro::Task<void> clear() const;

private:
    QCoro::Task<void> removeLegacyItems() const;

    Keychain m_keychain;
};
