#pragma once

#include <QDateTime>
#include <optional>
#include <vector>

// Pages a newest-first list by an integer cursor: the creation time, in milliseconds since the
// epoch, of the last entry of the previous page. "before" asks for the entries created before
// it; the next cursor is 0 when no entry follows the page.
class BeforePaging {
public:
    template <class T>
    struct Page {
        std::vector<const T*> items;
        qint64 nextCursor = 0;
    };

    template <class T>
    static Page<T> page(const std::vector<const T*>& newestFirst, std::optional<qint64> before, qint64 limit)
    {
        Page<T> page;
        qsizetype index = 0;
        for (; index < qsizetype(newestFirst.size()) && qsizetype(page.items.size()) < limit; ++index) {
            if (!before || newestFirst[size_t(index)]->createdAt.toMSecsSinceEpoch() < *before)
                page.items.push_back(newestFirst[size_t(index)]);
        }
        if (index < qsizetype(newestFirst.size()) && !page.items.empty())
            page.nextCursor = page.items.back()->createdAt.toMSecsSinceEpoch();
        return page;
    }
};
