/*
 * Decides whether the stored showcase is too old and, if so, runs fetch, picture storage and tile
 * writing in that order. The work goes through the shared refresher, keyed by folder, and its
 * tiles come back to the caller.
 */
#include "UI/SignIn/SignInShowcase.h"

#include "Support/AppConfig.h"
#include "UI/SignIn/ShowcaseAssets.h"
#include "UI/SignIn/ShowcaseCache.h"
#include "UI/SignIn/ShowcaseFetch.h"
#include "UI/SignIn/ShowcaseNetwork.h"

bool SignInShowcase::isStale(const std::optional<QDateTime>& lastRefresh, const QDateTime& now)
{
    return !lastRefresh || lastRefresh->msecsTo(now) >= staleAfterSeconds * 1000;
}

QCoro::Task<void> SignInShowcase::refreshIfStale()
{
    const QString directory = ShowcaseCache::defaultDirectory();
    if (!isStale(ShowcaseCache::lastRefresh(directory), QDateTime::currentDateTimeUtc()))
        co_return;
    QCoro::Task<ShowcaseRefresher::Tiles> refreshing = refresh(std::nullopt, directory, ShowcaseNetwork::shared());
    co_await refreshing;
}

QCoro::Task<ShowcaseRefresher::Tiles> SignInShowcase::refresh(std::optional<QUrl> baseURL, QString directory,
    ShowcaseNetwork& network)
{
    const QUrl base = baseURL.value_or(AppConfig::apiBaseURL());
    // A coroutine lambda's captures live in the lambda object, so `operation` has to outlast its
    // suspended run; it stays in this frame until the await below ends. The network is held by
    // pointer and must live as long.
    auto operation = [base, directory, network = &network]() -> QCoro::Task<ShowcaseRefresher::Tiles> {
        QCoro::Task<ShowcaseRefresher::Tiles> fetching = ShowcaseFetch::fetchPosts(base, *network);
        ShowcaseRefresher::Tiles tiles = co_await fetching;
        // Leaving here keeps the old tile file and its age, so a later staleness check can try
        // again.
        if (!tiles || tiles->empty())
            co_return std::nullopt;
        QCoro::Task<void> storing = ShowcaseAssets::storeAssets(*tiles, directory, ShowcaseAssets::downloadThrough(*network));
        co_await storing;
        ShowcaseCache::writeTiles(*tiles, directory);
        co_return tiles;
    };
    QCoro::Task<ShowcaseRefresher::Tiles> running = ShowcaseRefresher::shared().run(directory, operation);
    co_return co_await running;
}
