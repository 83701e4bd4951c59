#pragma once

#include <QCoro/QCoroTask>

// The mosaic of recent public articles behind the sign-in screen, kept in the caches folder.
class SignInShowcase {
public:
    // Fetches fresh tiles when the cached ones are six hours old or were never fetched.
    // Never fails.
    static QCoro::Task<void> refreshIfStale();
};
