/*
 * Checks that a cancellation reaches whoever holds a copy of the token, whether they poll it, let
 * it throw or await its sleep, and that a token made separately is unaffected.
 */
#include "support/Await.h"

#include "Support/AppError.h"
#include "Support/CancellationToken.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(CancellationToken, CopiesShareOneFlagAndFreshTokensAreApart)
{
    const CancellationToken token;
    const CancellationToken copy = token;
    const CancellationToken other;
    EXPECT_FALSE(copy.isCancelled());
    EXPECT_NO_THROW(copy.throwIfCancelled());
    token.cancel();
    // A repeated cancel must be harmless.
    token.cancel();
    EXPECT_TRUE(copy.isCancelled());
    EXPECT_THROW(copy.throwIfCancelled(), CancelledError);
    EXPECT_FALSE(other.isCancelled());
}

TEST(CancellationToken, SleepWaitsItsTimeUnlessCancelled)
{
    const CancellationToken token;
    QElapsedTimer clock;
    clock.start();
    testing_support::await(token.sleep(30ms));
    // A timer may fire slightly early, hence 25 for a sleep of 30 ms.
    EXPECT_GE(clock.elapsed(), 25);

    // Cancelled while sleeping: it ends at once, long before its time.
    clock.restart();
    // The captured copy shares the flag, so cancelling it ends the sleep awaited below.
    QTimer::singleShot(10ms, [token] { token.cancel(); });
    EXPECT_THROW(testing_support::await(token.sleep(10s)), CancelledError);
    EXPECT_LT(clock.elapsed(), 5000);

    // Already cancelled: it does not sleep at all.
    EXPECT_TRUE(token.sleep(10s).isReady());
}

} // namespace
