#pragma once

#include "UI/SignIn/ShowcaseRefresher.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

class ShowcaseNetwork;

// Keeps the sign-in showcase current: fetches the tiles, stores their pictures and only then
// replaces the tile file. Never fails outward.
namespace SignInShowcase {
inline constexpr qint64 staleAfterSeconds = 21600;

// Without a tile file, or with one written six hours ago or earlier; a file from the future
// is fresh.
bool isStale(const std::optional<QDateTime>& lastRefresh, const QDateTime& now);
// Refreshes the default cache folder when it is stale.
QCoro::Task<void> refreshIfStale();
// Fetches from `baseURL` (absent: the configured API address) into `directory`; the new
// tiles, or absent when there are none (the cache then stays as it was). Callers for the same
// folder share one refresh.
QCoro::Task<ShowcaseRefresher::Tiles> refresh(std::optional<QUrl> baseURL, QString directory, ShowcaseNetwork& network);
} // namespace SignInShowcase
