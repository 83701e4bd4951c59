#pragma once

#include "Networking/FeedItem.h"
#include "Networking/Highlight.h"

#include <QString>
#include <optional>
#include <vector>

class JSONObjectReader;

// One search hit: an article, and the highlight or bookmark the match was found in. Texts
// ending in "Highlight" and the snippets carry the service's "<mark>" markup.
struct ArticleSearchResult {
    // The bookmark a hit belongs to; the full bookmark is loaded by its slug.
    struct BookmarkReference {
        qint64 id = 0;
        QString slug;

        static BookmarkReference decode(const JSONObjectReader& json);
        bool operator==(const BookmarkReference&) const = default;
    };

    // Decoded from the hit's own object, whose top level carries the article's keys.
    FeedItem article;
    std::optional<Highlight> highlight;
    std::optional<BookmarkReference> bookmark;
    QString snippet;
    std::optional<QString> noteSnippet;
    std::optional<QString> titleHighlight;
    std::optional<QString> author;
    std::optional<QString> authorHighlight;
    std::optional<QString> feedTitleHighlight;
    bool isRead = false;
    bool isPrivate = false;

    static ArticleSearchResult decode(const JSONObjectReader& json);
    bool operator==(const ArticleSearchResult&) const = default;

    // The hit's identity: "bookmark:<id>", else "highlight:<id>", else "article:<id>".
    QString key() const;
};

// One page of search hits.
struct ArticleSearchPage {
    std::vector<ArticleSearchResult> items;
    qint64 page = 0;
    bool hasMore = false;

    static ArticleSearchPage decode(const JSONObjectReader& json);
};
