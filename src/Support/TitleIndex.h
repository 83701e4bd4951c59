#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

// Matches a query against one list of titles while the person types. Each title is folded
// (compatibility forms, letter case and accents ignored) and given its place in title order
// once, when the list arrives, so a keystroke only compares folded strings. A query that
// extends the one before it can only narrow the matches, so it is tried on those alone.
class TitleIndex {
public:
    struct Entry {
        QString title;
        qint64 id = 0;
    };

    TitleIndex() = default;
    explicit TitleIndex(const std::vector<Entry>& entries);
    // The index of `items` by `title` and `identifier`.
    template <class Item, class Title, class Identifier>
    static TitleIndex of(const std::vector<Item>& items, Title title, Identifier identifier)
    {
        std::vector<Entry> entries;
        entries.reserve(items.size());
        for (const Item& item : items)
            entries.push_back({ title(item), qint64(identifier(item)) });
        return TitleIndex(entries);
    }
    // The positions in the list of the entries whose title holds every word of `query`: exact
    // titles first, then titles that begin with the query, each group by title (letter case
    // ignored, digit runs by value) and then by id. An empty query matches nothing.
    std::vector<int> matching(const QString& query);

    // `text` with compatibility forms, letter case and accents folded away.
    static QString fold(const QString& text);

private:
    struct Query {
        QString folded;
        QStringList words;
    };
    static Query prepare(const QString& query);
    bool holdsAll(int entry, const QStringList& words) const;
    int rank(int entry, const QString& foldedQuery) const;

    std::vector<QString> m_folded;
    // Positions of the entries ordered by title, then id, then position.
    std::vector<int> m_titleOrder;
    // The last query and the entries it matched, in title order.
    QString m_lastQuery;
    std::vector<int> m_lastMatches;
};
