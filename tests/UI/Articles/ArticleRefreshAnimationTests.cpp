/*
 * Checks the fade-in of list rows in two parts: the plan, which turns row rectangles into an order
 * and start delays, and the running fades, which are watched through their opacity and frame
 * signal. The plan is computed for a fixed view of 800 by 600 and needs no waiting, while the
 * running fade is left to finish in real time.
 */
#include "UI/Articles/ArticleRefreshAnimation.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Target = ArticleRefreshAnimation::Target;

std::vector<std::pair<qint64, double>> starts(std::vector<Target> targets, bool reduceMotion)
{
    std::vector<std::pair<qint64, double>> result;
    for (const auto& start : ArticleRefreshAnimation::plan(std::move(targets), QRectF(0, 0, 800, 600), reduceMotion))
        result.emplace_back(start.key, start.delay);
    return result;
}

TEST(ArticleRefreshAnimationTest, FadesRunTopToBottomAFewHundredthsApart)
{
    // Key 5 is given first although it lies lowest, so the expected order has to come from the top
    // edges. The delay grows by 0.03 per position and stops at 0.09, which the fourth and fifth
    // share.
    const std::vector<Target> five { { 5, { 0, 400, 800, 100 } }, { 1, { 0, 0, 800, 100 } },
        { 2, { 0, 100, 800, 100 } }, { 3, { 0, 200, 800, 100 } }, { 4, { 0, 300, 800, 100 } } };
    const std::vector<std::pair<qint64, double>> staggered { { 1, 0 }, { 2, 0.03 }, { 3, 0.06 }, { 4, 0.09 }, { 5, 0.09 } };
    for (size_t i = 0; i < staggered.size(); ++i) {
        EXPECT_EQ(starts(five, false)[i].first, staggered[i].first);
        EXPECT_NEAR(starts(five, false)[i].second, staggered[i].second, 1e-9);
        EXPECT_EQ(starts(five, true)[i].second, 0);
    }
    // Side by side the left one starts first; hidden and empty ones use up no position.
    EXPECT_EQ(starts({ { 8, { 400, 0, 300, 100 } }, { 9, { 0, 900, 300, 100 } }, { 6, { 0, 50, 0, 0 } },
                         { 7, { 0, 0, 300, 100 } } },
                  false),
        (std::vector<std::pair<qint64, double>> { { 7, 0 }, { 8, 0.03 } }));
    EXPECT_TRUE(starts({}, false).empty());
}

TEST(ArticleRefreshAnimationTest, AFadeEndsOpaqueAndCanBeStopped)
{
    ArticleRefreshAnimation fades;
    fades.animate({ { 1, { 0, 0, 10, 10 } } }, QRectF(0, 0, 10, 10), false);
    EXPECT_TRUE(fades.isRunning());
    // Read straight after the start, when the fade has hardly begun. A key without a fade counts
    // as fully opaque.
    EXPECT_LT(fades.opacity(1), 0.5);
    EXPECT_EQ(fades.opacity(2), 1.0);
    QSignalSpy frames(&fades, &ArticleRefreshAnimation::frame);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fades.isRunning(); }, 2000));
    EXPECT_GT(frames.count(), 0);
    EXPECT_EQ(fades.opacity(1), 1.0);

    // Stopping must leave the row at full opacity, or it would stay half drawn.
    fades.animate({ { 1, { 0, 0, 10, 10 } } }, QRectF(0, 0, 10, 10), true);
    fades.stop();
    EXPECT_FALSE(fades.isRunning());
    EXPECT_EQ(fades.opacity(1), 1.0);
}

} // namespace
