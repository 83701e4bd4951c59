/*
 * Binds the account fields to the shared AuthStore and AppState. Each function captures nothing
 * and reads its store when called, so a later sign-in or a newly loaded profile shows on the next
 * call.
 */
#include "UI/Settings/SettingsAccountSource.h"

#include "Auth/AuthStore.h"
#include "State/AppState.h"

SettingsAccountSource SettingsAccountSource::standard()
{
    // The functions are matched to the struct's members by position alone, and all have the same
    // type, so a swapped pair would still compile.
    return {
        [] { return AuthStore::shared().email(); },
        []() -> std::optional<QString> {
            const auto& profile = AppState::shared().profile();
            // No loaded profile and a profile without a user name both give nullopt.
            return profile ? profile->username : std::nullopt;
        },
        [] { return AuthStore::shared().name(); },
        []() -> std::optional<QString> {
            // Presence decides: an empty profile picture means none, not the token's.
            const auto& profile = AppState::shared().profile();
            if (profile && profile->profilePictureURL)
                return profile->profilePictureURL;
            return AuthStore::shared().profilePictureURL();
        },
        [] { return AuthStore::shared().keyringProblem(); },
    };
}
