/*
 * Builds the new order in a second list in two passes, requested ids first and the remaining ones
 * after: 1, 2, 3, 4 with the request 3, 9, 3, 1 becomes 3, 1, 2, 4.
 */
#include "Reorder.h"

#include <algorithm>

void Reorder::apply(std::vector<qint64>& list, const std::vector<qint64>& requested)
{
    std::vector<qint64> ordered;
    for (const qint64 id : requested) {
        const bool held = std::find(list.begin(), list.end(), id) != list.end();
        if (held && std::find(ordered.begin(), ordered.end(), id) == ordered.end())
            ordered.push_back(id);
    }
    for (const qint64 id : list) {
        if (std::find(ordered.begin(), ordered.end(), id) == ordered.end())
            ordered.push_back(id);
    }
    list = std::move(ordered);
}
