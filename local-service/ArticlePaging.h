#pragma once

#include "ArticlePage.h"

// Cuts a newest-first article list into pages by cursor. Without a cursor the page starts at the
// top; with one it continues after the cursor's article (direction "older", also the default) or
// holds the articles just before it (direction "newer"). With an anchor article the page is
// centred on it, a third of it newer. Throws RequestError for an unknown direction, a cursor
// this service did not make, or an anchor that is not in the list.
class ArticlePaging {
public:
    static ArticlePage page(const std::vector<const StoredArticle*>& list, qint64 limit,
        const std::optional<QString>& cursor, const std::optional<QString>& direction,
        const std::optional<qint64>& aroundID);
};
