#include "UI/SignIn/ShowcaseRefresher.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <memory>

namespace {
// Runs the refresh to its end, whoever waits, and hands its result to all of them.
QCoro::Task<void> showcaseSettle(ShowcaseRefresher::Operation operation, std::shared_ptr<QPromise<ShowcaseRefresher::Tiles>> promise)
{
    ShowcaseRefresher::Tiles tiles;
    try {
        QCoro::Task<ShowcaseRefresher::Tiles> running = operation();
        tiles = co_await running;
    } catch (...) {
        // A refresh that fails leaves the cache as it was.
    }
    promise->addResult(std::move(tiles));
    promise->finish();
}
} // namespace

ShowcaseRefresher& ShowcaseRefresher::shared()
{
    static ShowcaseRefresher refresher;
    return refresher;
}

QCoro::Task<ShowcaseRefresher::Tiles> ShowcaseRefresher::run(QString directory, Operation operation)
{
    // Looking up and registering happen without a suspension in between.
    QFuture<Tiles> shared = m_inFlight.value(directory);
    if (!m_inFlight.contains(directory)) {
        auto promise = std::make_shared<QPromise<Tiles>>();
        promise->start();
        shared = promise->future().then([this, directory](Tiles tiles) {
            m_inFlight.remove(directory);
            return tiles;
        });
        m_inFlight.insert(directory, shared);
        showcaseSettle(std::move(operation), promise);
    }
    co_return co_await shared;
}
