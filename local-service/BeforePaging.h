#pragma once

#include <QtGlobal>
#include <algorithm>
#include <optional>
#include <vector>

// Pages a list newest first by id (ids grow with time) with an integer cursor: the id of the
// last entry of the previous page. "before" asks for the entries with smaller ids; the next
// cursor is 0 when no entry follows the page.
class BeforePaging {
public:
    template <class T>
    struct Page {
        std::vector<const T*> items;
        qint64 nextCursor = 0;
    };

    template <class T>
    static Page<T> page(std::vector<const T*> list, std::optional<qint64> before, qint64 limit)
    {
        std::sort(list.begin(), list.end(), [](const T* a, const T* b) { return a->id > b->id; });
        if (before)
            std::erase_if(list, [&](const T* entry) { return entry->id >= *before; });
        Page<T> page;
        page.items.assign(list.begin(), list.begin() + std::min<qsizetype>(limit, qsizetype(list.size())));
        if (qsizetype(list.size()) > limit)
            page.nextCursor = page.items.back()->id;
        return page;
    }
};
