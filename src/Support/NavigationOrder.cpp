/*
 * Moves one id within a copy of the list, leaving the caller's list as it was.
 */
#include "Support/NavigationOrder.h"

std::optional<std::vector<qint64>> NavigationOrder::moving(qint64 id, const std::vector<qint64>& ids, qsizetype index)
{
    if (index < 0 || size_t(index) > ids.size())
        return std::nullopt;
    const auto position = std::find(ids.begin(), ids.end(), id);
    if (position == ids.end())
        return std::nullopt;
    const qsizetype from = position - ids.begin();
    std::vector<qint64> moved = ids;
    moved.erase(moved.begin() + from);
    // Erasing shifts later positions down: in {1, 2, 3}, moving 1 to index 2 inserts at 1, giving
    // {2, 1, 3}.
    if (from < index)
        --index;
    moved.insert(moved.begin() + index, id);
    if (moved == ids)
        return std::nullopt;
    return moved;
}
