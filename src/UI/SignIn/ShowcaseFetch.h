#pragma once

#include "UI/SignIn/ShowcaseTile.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QUrl>
#include <optional>
#include <vector>

class ShowcaseNetwork;

// Recent public articles from the service's public front page, without signing in: the
// default view first, then "latest" pages by cursor, made into at most 120 tiles.
namespace ShowcaseFetch {
inline constexpr size_t tileLimit = 120;
inline constexpr int cursorPageLimit = 5;

// The tiles, or absent when the first page cannot be had or read. A later page that fails or
// repeats a cursor ends the paging with what came before it.
QCoro::Task<std::optional<std::vector<ShowcaseTile>>> fetchPosts(QUrl baseURL, ShowcaseNetwork& network);

// "api/v1/public/front-page" under `baseURL` with `query` (no "?" when it is empty).
QUrl pageURL(const QUrl& baseURL, const QList<QPair<QString, QString>>& query);

// The tiles of the pages, in page and item order: public articles with a title, one per
// trimmed title, pictures that several articles share dropped. Throws JSONDecodeError when a
// page does not read.
std::vector<ShowcaseTile> tiles(const std::vector<QByteArray>& pages);
} // namespace ShowcaseFetch
