#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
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
        const Query q = prepare(query);
        if (q.normalized.isEmpty())
            return {};
        const QCollator collator = titleCollator();
        struct Kept {
            const Item* item;
            int rank;
            QCollatorSortKey titleKey;
        };
        std::vector<Kept> kept;
        for (const Item& item : items) {
            const QString itemTitle = title(item);
            const QString normalizedTitle = normalize(itemTitle);
            if (containsAll(normalizedTitle, q.words))
                kept.push_back({ &item, rank(normalizedTitle, q.normalized), collator.sortKey(itemTitle) });
        }
        std::stable_sort(kept.begin(), kept.end(), [&](const Kept& a, const Kept& b) {
            if (a.rank != b.rank)
                return a.rank < b.rank;
            const int byTitle = a.titleKey.compare(b.titleKey);
            if (byTitle != 0)
                return byTitle < 0;
            return qint64(identifier(*a.item)) < qint64(identifier(*b.item));
        });
        std::vector<Item> result;
        result.reserve(kept.size());
        for (const Kept& k : kept)
            result.push_back(*k.item);
        return result;
    }

    // `matching` over the feeds that are available, by title and id.
    static std::vector<Feed> matchingFeeds(const std::vector<Feed>& feeds, const QString& query);

private:
    struct Query {
        QString normalized;
        QStringList words;
    };
    static Query prepare(const QString& query);
    static QString normalize(const QString& text);
    static bool containsAll(const QString& normalizedTitle, const QStringList& words);
    static int rank(const QString& normalizedTitle, const QString& normalizedQuery);
    // The order of titles as people expect it: letter case ignored, digit runs by value.
    static QCollator titleCollator();
};
