#include "UI/SignIn/SignInShowcase.h"

QCoro::Task<void> SignInShowcase::refreshIfStale()
{
    // The showcase has no tiles to fetch until the sign-in screen shows them.
    co_return;
}
