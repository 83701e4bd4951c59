#pragma once

#include "Networking/Highlight.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>
#include <vector>

class APIClient;

// Every saved highlight of an article, or of a bookmark when a slug is given, fetched page by
// page. The service's cursor is trusted only while it moves back: a page that repeats a
// cursor, names one no older than the last, or holds nothing ends the list, and so does the
// page cap, so a confused service cannot keep the reader asking forever.
class ArticleHighlightList {
public:
    ArticleHighlightList() = delete;

    static constexpr int pageCap = 100;

    // Nothing when `isCurrent` turns false after a page; the request's errors are thrown.
    static QCoro::Task<std::optional<std::vector<Highlight>>> fetch(APIClient& api, qint64 itemID,
        std::optional<QString> bookmarkSlug, std::function<bool()> isCurrent);
};
