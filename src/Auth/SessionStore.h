#pragma once

#include "Support/Keychain.h"

#include <optional>

struct StoredSession;

// Keeps the signed-in session as one secret item, and migrates once the older layout that
// kept each token in an item of its own.
class SessionStore {
public:
    explicit SessionStore(Keychain keychain);

    // Throws Keychain::Failure or JSONDecodeError.
    std::optional<StoredSession> load() const;
    // Throws Keychain::Failure.
    void save(const StoredSession& session) const;
    // Deletes the session and the older items. Throws Keychain::Failure.
    void clear() const;

private:
    void removeLegacyItems() const;

    Keychain m_keychain;
};
