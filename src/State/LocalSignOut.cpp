/*
 * Discards the stored session before posting the change, and resets the application state only
 * after that post.
 */
#include "State/LocalSignOut.h"

#include "Auth/AuthStore.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/NotificationNames.h"

void signOutLocally()
{
    AuthStore::shared().discardStoredSession();
    NotificationCenter::shared().post(NotificationName::authStateChanged);
    AppState::shared().reset();
}
