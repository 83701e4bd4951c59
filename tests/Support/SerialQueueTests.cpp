#include "support/Await.h"

#include "Support/SerialQueue.h"

#include <QSet>
#include <QThread>
#include <numeric>
#include <gtest/gtest.h>

namespace {

TEST(SerialQueue, RunsWorkInOrderOnOneOtherThread)
{
    SerialQueue queue(QStringLiteral("test-queue"));
    std::vector<int> order;
    QSet<QThread*> threads;
    for (int i = 0; i < 50; ++i) {
        queue.post([&order, &threads, i] {
            order.push_back(i);
            threads.insert(QThread::currentThread());
        });
    }
    // A read waits for every write queued before it.
    EXPECT_EQ(queue.sync([&order] { return order.size(); }), 50u);
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(threads.size(), 1);
    EXPECT_FALSE(threads.contains(QThread::currentThread()));
}

TEST(SerialQueue, AReadRunsOnTheCallersThreadAfterTheQueuedWrites)
{
    SerialQueue queue(QStringLiteral("test-queue"));
    int written = 0;
    for (int i = 0; i < 50; ++i)
        queue.post([&written] { ++written; });
    const auto [seen, thread] = queue.sync([&written] { return std::pair(written, QThread::currentThread()); });
    EXPECT_EQ(seen, 50);
    EXPECT_EQ(thread, QThread::currentThread());
}

QCoro::Task<QThread*> resumedOn(SerialQueue& queue, QThread*& worker)
{
    co_await queue.async([&worker] {
        worker = QThread::currentThread();
        return 0;
    });
    co_return QThread::currentThread();
}

TEST(SerialQueue, AsyncResumesOnTheCallersThread)
{
    SerialQueue queue(QStringLiteral("test-queue"));
    QThread* workedOn = nullptr;
    EXPECT_EQ(testing_support::await(resumedOn(queue, workedOn)), QThread::currentThread());
    EXPECT_NE(workedOn, QThread::currentThread());
}

} // namespace
