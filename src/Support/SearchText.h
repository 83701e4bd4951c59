#pragma once

#include "Support/TitleIndex.h"

#include <QString>
#include <QtGlobal>
#include <vector>

struct Feed;

// Reading the service's "<mark>" match markup, and matching the person's own channels and
// feeds against a query while they type.
class SearchText {
public:
    SearchText() = delete;

    struct Part {
        QString text;
        bool marked = false;
        bool operator==(const Part&) const = default;
    };

    // Cuts `text` into runs inside and outside "<mark>…</mark>" elements; nothing else of the
    // text is interpreted.
    static std::vector<Part> parts(const QString& text);

    // The items whose title holds every word of `query` (ignoring case, accents and
    // compatibility forms), exact titles first, then titles that begin with the query, each
    // group by title and then by id. An empty query matches nothing.
    template <typename Item, typename Title, typename Identifier>
    static std::vector<Item> matching(const std::vector<Item>& items, const QString& query, Title title,
        Identifier identifier)
    {
        return TitleIndex::picked(items, TitleIndex::of(items, title, identifier).matching(query));
    }

    // `matching` over the feeds that are available, by title and id.
    static std::vector<Feed> matchingFeeds(const std::vector<Feed>& feeds, const QString& query);
};
